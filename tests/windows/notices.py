#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Checks the third-party notices of a Windows folder against what it carries.

  notices.py FOLDER QT-SBOM

FOLDER is the portable folder (or the archive unpacked); QT-SBOM the Windows
Qt's software bill of materials. Every library the bill lists as built into
Qt's Core, Gui and Widgets modules or the Windows platform plugin must be
named in FOLDER/THIRD-PARTY-NOTICES.txt with its version and every line of
its copyright; every DLL of the folder must be named on a Files line; Qt's
licence and where its source is, libwinpthread's MIT notice and the GCC
run-time library exception must be there, and the licence files it names
must be in the folder.
"""
import os
import re
import sys


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    folder, sbom = sys.argv[1:]
    notices_path = os.path.join(folder, "THIRD-PARTY-NOTICES.txt")
    if not os.path.isfile(notices_path):
        sys.exit(f"{folder} holds no THIRD-PARTY-NOTICES.txt")
    notices = open(notices_path, encoding="utf-8", newline="").read().replace("\r\n", "\n")
    text = open(sbom, encoding="utf-8").read()
    qt_version = re.search(r"^PackageName: qtbase\n(?:.*\n)*?PackageVersion: (\S+)", text, re.M).group(1)

    # The bill's packages, and what depends on what.
    packages = {}
    for block in re.split(r"\n(?=PackageName: |FileName: |LicenseID: )", text):
        identifier = re.search(r"^SPDXID: SPDXRef-Package-qtbase-(\S+)$", block, re.M)
        if block.startswith("PackageName: ") and identifier:
            version = re.search(r"^PackageVersion: (.*)$", block, re.M)
            copyright = re.search(r"^PackageCopyrightText: <text>(.*?)</text>", block, re.M | re.S)
            packages[identifier.group(1)] = (version.group(1).strip() if version else "",
                                             copyright.group(1).strip() if copyright else "")
    depends = {}
    for left, right in re.findall(r"^Relationship: SPDXRef-Package-qtbase-(\S+) DEPENDS_ON "
                                  r"SPDXRef-Package-qtbase-(\S+)$", text, re.M):
        depends.setdefault(left, []).append(right)
    reached, stack = set(), ["qt-module-Core", "qt-module-Gui", "qt-module-Widgets",
                             "qt-plugin-QWindowsIntegrationPlugin"]
    while stack:
        name = stack.pop()
        if name not in reached:
            reached.add(name)
            stack += depends.get(name, [])
    libraries = sorted(name for name in reached if "3rdparty" in name and not name.startswith("system-"))
    if len(libraries) < 10:
        sys.exit(f"the bill of materials lists only {len(libraries)} libraries built into Qt: {libraries}")

    problems = []
    headings = notices.split("\n" + "-" * 76 + "\n")
    for name in libraries:
        version, copyright = packages[name]
        lines = [line.strip() for line in copyright.splitlines() if line.strip()]
        # The section whose heading ends with the version and which holds
        # every copyright line.
        found = False
        for index in range(1, len(headings)):
            heading = headings[index - 1].rsplit("\n", 1)[-1]
            body = headings[index].split("\n\n", 1)[0]
            if heading.endswith(f" {version}") and all(f"  {line}" in body for line in lines):
                found = True
                break
        if not found:
            problems.append(f"{name} {version}: no section with its version and copyright {lines}")

    named = " ".join(re.findall(r"^Files: (.*)$", notices, re.M))
    for directory, _, files in os.walk(folder):
        for file in files:
            relative = os.path.relpath(os.path.join(directory, file), folder).replace(os.sep, "/")
            if relative.endswith(".dll") and relative not in named.replace(",", " ").split():
                problems.append(f"{relative} is on no Files line")

    expected = [
        f"Qt {qt_version}\n",
        "Licence: LGPL-3.0-only (licenses/LGPL-3.0.txt)",
        f"https://download.qt.io/archive/qt/{'.'.join(qt_version.split('.')[:2])}/{qt_version}/"
        f"submodules/qtbase-everywhere-src-{qt_version}.tar.xz",
        "Files: libwinpthread-1.dll\nCopyright: 2011-2016 mingw-w64 project\nLicence: MIT (below)",
        "\nMIT\n" + "-" * 76 + "\nPermission is hereby granted, free of charge",
        "Files: libstdc++-6.dll, libgcc_s_seh-1.dll",
        "GCC RUNTIME LIBRARY EXCEPTION\n\nVersion 3.1, 31 March 2009",
    ]
    for words in expected:
        if words not in notices:
            problems.append(f"the notices do not say {words!r}")
    for file, title in (("LGPL-3.0.txt", "GNU LESSER GENERAL PUBLIC LICENSE"),
                        ("GPL-3.0.txt", "GNU GENERAL PUBLIC LICENSE"),
                        ("Apache-2.0.txt", "Apache License"), ("CC0-1.0.txt", "CC0 1.0 Universal")):
        path = os.path.join(folder, "licenses", file)
        if f"licenses/{file}" not in notices:
            problems.append(f"the notices do not name licenses/{file}")
        if not os.path.isfile(path) or title not in open(path, encoding="utf-8").read():
            problems.append(f"licenses/{file} is missing or is not the {title}")
    for reference in sorted(set(re.findall(r"\(licenses/([A-Za-z0-9.+-]+\.txt)\)", notices))):
        if not os.path.isfile(os.path.join(folder, "licenses", reference)):
            problems.append(f"the notices name licenses/{reference}, which the folder does not hold")
    if problems:
        sys.exit("the third-party notices are incomplete:\n  " + "\n  ".join(problems))
    print(f"-- THIRD-PARTY-NOTICES.txt: Qt {qt_version} and the {len(libraries)} libraries its bill of "
          f"materials lists for the modules shipped, libwinpthread, the GCC run-time libraries")


if __name__ == "__main__":
    main()
