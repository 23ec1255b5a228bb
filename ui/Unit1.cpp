#include "ui/Unit1.h"

#include "vcl/TResourceStream.h"
#include "vcl/TStringList.h"

bool LoadCatalogStrings(TStringList &Strings)
{
    TResourceStream Stream(QStringLiteral("QUORVANE"), RT_RCDATA);
    Strings.LoadFromStream(Stream);
    return true;
}
