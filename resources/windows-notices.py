#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Writes the notices of the third-party software the Windows program's folder
# carries (resources/windows-notices/, installed beside quorvane.exe by
# cmake/WindowsPortable.cmake): Qt, the libraries built into that Qt, the
# MinGW threads library and the GCC run-time libraries.
#
#   resources/windows-notices.py QT-SBOM OUTPUT-DIRECTORY
#
# QT-SBOM is the Windows Qt's own software bill of materials
# (PREFIX/sbom/qtbase-VERSION.spdx), which names each library built into Qt
# with its version, copyright and licence. The licences' texts come from
# Debian's packages on the machine, as Debian 13 ships them with the
# packages the Windows build installs (scripts/deps.sh), and from the bill of
# materials itself for the licences it defines. Run it on Debian 13 after
# a change of the Windows Qt, and commit what it writes: the notices travel
# with the sources, as a build on Windows itself has none of these files.
import os
import re
import sys
import textwrap

DOC = "/usr/share/doc"
COMMON = "/usr/share/common-licenses"
# What the folder carries of Qt: these modules and the platform plugin.
SHIPPED = {
    "qt-module-Core": "Qt6Core.dll",
    "qt-module-Gui": "Qt6Gui.dll",
    "qt-module-Widgets": "Qt6Widgets.dll",
    "qt-plugin-QWindowsIntegrationPlugin": "platforms/qwindows.dll",
}
# Long licences travel as files of their own.
FILES = {
    "LGPL-3.0-only": ("LGPL-3.0.txt", f"{COMMON}/LGPL-3"),
    "GPL-3.0": ("GPL-3.0.txt", f"{COMMON}/GPL-3"),
    "Apache-2.0": ("Apache-2.0.txt", f"{COMMON}/Apache-2.0"),
    "CC0-1.0": ("CC0-1.0.txt", f"{COMMON}/CC0-1.0"),
}
# The others, short, are written out in the notices: each from a licence
# paragraph of a Debian copyright file (DEP-5) on the machine.
PARAGRAPHS = {
    "MIT": ("libqt6core6t64", "Expat"),
    "BSD-2-Clause": ("libqt6core6t64", "BSD-2-clause"),
    "BSD-3-Clause": ("libqt6core6t64", "BSD-3-clause"),
    "Zlib": ("libqt6core6t64", "Zlib"),
    "FTL": ("libqt6core6t64", "FTL"),
    "Libpng": ("libpng16-16t64", "libpng"),
    "libpng-2.0": ("libqt6core6t64", "libpng"),
    "Unicode-DFS-2016": ("libc6", "Unicode-DFS-2016"),
    "Unicode-3.0": ("libicu76", "MIT"),
    "X11": ("findutils", "X11"),
    "HPND": ("libgd3", "HPND"),
    "Imlib2": ("libimlib2t64", "imlib2-license"),
    "MIT-open-group": ("libfreetype6", "OpenGroup-MIT"),
}
# Where a library is offered under a choice of licences, the one taken.
CHOICES = {
    "FTL OR GPL-2.0-only": "FTL",
    "CC0-1.0 OR Apache-2.0": "CC0-1.0",
}


def fail(message):
    sys.exit(f"windows-notices.py: {message}")


def read_sbom(path):
    text = open(path, encoding="utf-8").read()
    packages = {}
    for block in re.split(r"\n(?=PackageName: |FileName: |LicenseID: |##)", text):
        if not block.startswith("PackageName: "):
            continue
        fields = {}
        for key in ("PackageName", "SPDXID", "PackageVersion", "PackageDownloadLocation",
                    "PackageLicenseConcluded"):
            match = re.search(rf"^{key}: (.*)$", block, re.M)
            fields[key] = match.group(1).strip() if match else ""
        match = re.search(r"^PackageCopyrightText: <text>(.*?)</text>", block, re.M | re.S)
        fields["copyright"] = match.group(1).strip() if match else ""
        packages[fields["SPDXID"].removeprefix("SPDXRef-Package-qtbase-")] = fields
    depends = {}
    for left, right in re.findall(r"^Relationship: SPDXRef-Package-qtbase-(\S+) DEPENDS_ON "
                                  r"SPDXRef-Package-qtbase-(\S+)$", text, re.M):
        depends.setdefault(left, []).append(right)
    extracted = dict(re.findall(r"^LicenseID: (\S+)\nExtractedText: <text>(.*?)</text>", text, re.M | re.S))
    version = re.search(r"^PackageName: qtbase\n(?:.*\n)*?PackageVersion: (\S+)", text, re.M)
    if not version:
        fail(f"{path} names no version of qtbase")
    return version.group(1), packages, depends, extracted


def third_party(packages, depends):
    """The libraries built into what the folder carries, by name."""
    seen, stack = set(), list(SHIPPED)
    while stack:
        name = stack.pop()
        if name not in seen:
            seen.add(name)
            stack += depends.get(name, [])
    for name in SHIPPED:
        if name not in seen or name not in packages:
            fail(f"the bill of materials has no {name}")
    found = {}
    for name in sorted(seen):
        if "3rdparty" not in name or name.startswith("system-"):
            continue
        package = packages[name]
        package["title"] = title(package["PackageName"])
        # The same library may be listed twice, bundled and private.
        key = (package["title"].lower(), package["PackageVersion"], package["copyright"])
        found.setdefault(key, package)
    return list(found.values())


def title(name):
    """BundledPcre2 is pcre2, Gui_Attribution_md4c md4c."""
    if "_Attribution_" in name:
        return name.split("_Attribution_", 1)[1]
    return re.sub(r"Private$", "", name.removeprefix("Bundled"))


def paragraph(package, name):
    path = f"{DOC}/{package}/copyright"
    try:
        text = open(path, encoding="utf-8").read()
    except OSError:
        fail(f"{path} is not on this machine; install the Windows build's packages (scripts/deps.sh)")
    # The licence's own paragraph, or a Files paragraph that gives the text
    # after its License line.
    for block in re.split(r"\n\s*\n", text):
        lines = block.split("\n")
        for index, line in enumerate(lines):
            if line.strip() != f"License: {name}":
                continue
            body = []
            for following in lines[index + 1:]:
                if not following.startswith((" ", "\t")):
                    break
                body.append(following[1:])
            if body:
                return "\n".join("" if line.strip() == "." else line.rstrip() for line in body).strip("\n")
    fail(f"{path} has no licence paragraph {name}")


def licences(expression):
    expression = CHOICES.get(expression, expression)
    if " OR " in expression:
        fail(f"no choice made among {expression}")
    return [part.strip("() ") for part in expression.split(" AND ")]


def main():
    if len(sys.argv) != 3:
        sys.exit(f"usage: {sys.argv[0]} QT-SBOM OUTPUT-DIRECTORY")
    sbom, output = sys.argv[1:]
    qt_version, packages, depends, extracted = read_sbom(sbom)
    libraries = third_party(packages, depends)

    os.makedirs(f"{output}/licenses", exist_ok=True)
    for name, source in FILES.values():
        with open(source, encoding="utf-8") as text, open(f"{output}/licenses/{name}", "w") as copy:
            copy.write(text.read())

    texts = {}
    out = []
    write = out.append
    rule = "=" * 76
    write("Third-party software in Quorvane for Windows")
    write(rule)
    write("")
    write(textwrap.fill(
        "Quorvane itself is under the MIT License (LICENSE.txt). Beside it, this "
        "folder carries the following software of others, each under its own "
        "licence. The texts of the long licences are in the folder licenses/.", 76))
    write("")
    write(f"Qt {qt_version}")
    write("-" * 76)
    write("Files: " + ", ".join(SHIPPED.values()))
    write(f"Copyright: {packages['qt-module-Core']['copyright']}")
    write("Licence: LGPL-3.0-only (licenses/LGPL-3.0.txt), which adds to the GNU GPL")
    write("  version 3 (licenses/GPL-3.0.txt)")
    write("")
    write(textwrap.fill(
        f"Quorvane uses the Qt Toolkit, version {qt_version}, under the GNU Lesser "
        "General Public License version 3. Qt is not changed: it is built from the "
        "source below as it comes, and loaded as the shared libraries above, which "
        "you may replace with your own build of the same version of Qt.", 76))
    write("")
    write("Qt's source code, as built for this folder (Debian 13's source package):")
    write(f"  https://deb.debian.org/debian/pool/main/q/qt6-base/qt6-base_{qt_version}+dfsg.orig.tar.xz")
    write("and as The Qt Company publishes it:")
    major_minor = ".".join(qt_version.split(".")[:2])
    write(f"  https://download.qt.io/archive/qt/{major_minor}/{qt_version}/submodules/"
          f"qtbase-everywhere-src-{qt_version}.tar.xz")
    write(f"  {packages['qt-module-Core']['PackageDownloadLocation']} (tag v{qt_version})")
    write("")
    write(textwrap.fill(
        "Qt's source code above includes the following libraries, built into "
        "the files above (as Qt's own software bill of materials, "
        f"sbom/qtbase-{qt_version}.spdx, lists them):", 76))
    write("")

    for package in libraries:
        ids = licences(package["PackageLicenseConcluded"])
        name = package["title"]
        write(f"{name} {package['PackageVersion']}".rstrip())
        write("-" * 76)
        write(f"Part of: Qt {qt_version}")
        if package["PackageDownloadLocation"] not in ("", "NOASSERTION"):
            write(f"Source: {package['PackageDownloadLocation']}")
        write("Copyright:")
        for line in package["copyright"].splitlines():
            write(f"  {line.strip()}")
        described = []
        for identifier in ids:
            if identifier in FILES:
                described.append(f"{identifier} (licenses/{FILES[identifier][0]})")
            else:
                described.append(f"{identifier} (below)")
                if identifier not in texts:
                    if identifier in PARAGRAPHS:
                        texts[identifier] = paragraph(*PARAGRAPHS[identifier])
                    elif identifier in extracted:
                        texts[identifier] = extracted[identifier].strip()
                    else:
                        fail(f"no text for the licence {identifier} of {name}")
        write("Licence: " + " and ".join(described))
        write("")

    write("mingw-w64 winpthreads")
    write("-" * 76)
    write("Files: libwinpthread-1.dll")
    write(f"Copyright: {copyright_line('mingw-w64-common', 'mingw-w64-libraries/winpthreads/*')}")
    write("Licence: MIT (below)")
    write("")
    texts.setdefault("MIT", paragraph(*PARAGRAPHS["MIT"]))

    write("GCC run-time libraries")
    write("-" * 76)
    write("Files: libstdc++-6.dll, libgcc_s_seh-1.dll")
    write("Copyright: Free Software Foundation, Inc.")
    write("Licence: GPL-3.0 (licenses/GPL-3.0.txt) with the GCC Runtime Library Exception,")
    write("  version 3.1 (below)")
    write("")
    texts["GCC-exception-3.1"] = gcc_exception()

    write("")
    write("The licences' texts")
    write(rule)
    for identifier in sorted(texts):
        write("")
        write(identifier)
        write("-" * 76)
        write(texts[identifier])
    with open(f"{output}/THIRD-PARTY-NOTICES.txt", "w", encoding="utf-8", newline="\r\n") as notices:
        notices.write("\n".join(out) + "\n")


def copyright_line(package, files):
    text = open(f"{DOC}/{package}/copyright", encoding="utf-8").read()
    match = re.search(rf"^Files: {re.escape(files)}\nCopyright: (.*)$", text, re.M)
    if not match:
        fail(f"{DOC}/{package}/copyright names no copyright of {files}")
    return match.group(1).strip()


def gcc_exception():
    path = f"{DOC}/gcc-mingw-w64-base/copyright"
    text = open(path, encoding="utf-8").read()
    start = text.find("GCC RUNTIME LIBRARY EXCEPTION")
    if start < 0:
        fail(f"{path} holds no GCC Runtime Library Exception")
    body = text[start:]
    # It ends with its last section, before the next part of the file.
    last = "requirements of the license of GCC."
    stop = body.find(last)
    if stop < 0:
        fail(f"{path}: the GCC Runtime Library Exception does not end as expected")
    return body[:stop + len(last)].strip()


if __name__ == "__main__":
    main()
