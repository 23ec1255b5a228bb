// SPDX-License-Identifier: MIT
#pragma once

// Makes a list view readable to assistive technology: the list itself as an
// unnamed frame around the one view that shows its items, and each of those
// views as an AccessibleItemView. Called by every list as it is made; the
// factories are installed once.
void installListViewAccessibility();
