# SPDX-License-Identifier: MIT
# What the program installs, relative to the installation prefix (sourced by
# the installation and package tests).

ICON_SIZES=(16 22 24 32 48 64 128 256)

expected_files() {
    local size
    echo bin/quorvane
    echo share/applications/io.github.quorvane.Quorvane.desktop
    for size in "${ICON_SIZES[@]}"; do
        echo "share/icons/hicolor/${size}x${size}/apps/quorvane.png"
    done
    echo share/icons/hicolor/scalable/apps/quorvane.svg
    echo share/man/man1/quorvane.1.gz
    echo share/metainfo/io.github.quorvane.Quorvane.metainfo.xml
}

# Each installed PNG icon is an image of the size its folder names.
check_icons() {
    local prefix=$1 size description
    for size in "${ICON_SIZES[@]}"; do
        description=$(file -b "$prefix/share/icons/hicolor/${size}x${size}/apps/quorvane.png")
        [[ $description == "PNG image data, $size x $size,"* ]] \
            || fail "the ${size}x${size} icon is: $description"
    done
}
