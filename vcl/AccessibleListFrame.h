// SPDX-License-Identifier: MIT
#pragma once

// Makes a list view readable to assistive technology as an unnamed frame
// around the one view that shows its items. Called by every list as it is
// made; the factory is installed once.
void installListViewAccessibility();
