// SPDX-License-Identifier: MIT
#pragma once

#include <QResource>
#include <QString>

// Puts a catalogue of the test's own in place of the one the program carries,
// while it lives. The catalogue comes as a resource file that
// quorvane_catalog_resource() (tests/support/CMakeLists.txt) builds. It stands
// outside any namespace: the resource functions it names are global.
class CatalogReplacement
{
public:
    explicit CatalogReplacement(const QString &resourceFile)
        : file(resourceFile)
    {
        Q_CLEANUP_RESOURCE(catalog);
        registered = QResource::registerResource(file);
    }
    ~CatalogReplacement()
    {
        if (registered)
            QResource::unregisterResource(file);
        Q_INIT_RESOURCE(catalog);
    }
    CatalogReplacement(const CatalogReplacement &) = delete;
    CatalogReplacement &operator=(const CatalogReplacement &) = delete;

    bool isRegistered() const { return registered; }

private:
    QString file;
    bool registered = false;
};
