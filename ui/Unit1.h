#pragma once

class TStringList;

// Replaces the content of Strings with the lines of the catalogue embedded in
// the executable. Throws EResNotFound when the executable carries none.
bool LoadCatalogStrings(TStringList &Strings);
