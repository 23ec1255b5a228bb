#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Fails when a name in the program's headers is also a macro of <windows.h>.

  macro_names.py COMPILER SOURCE-DIRECTORY

The Windows build compiles every header after <windows.h>, which catches a
macro that breaks a name of ours; this catches one that would quietly rename
it (as LoadImage becomes LoadImageW), in the headers of vcl/, ui/ and os/.
"""

import pathlib
import re
import subprocess
import sys

compiler, source = sys.argv[1], pathlib.Path(sys.argv[2])
defined = subprocess.run(
    [compiler, "-x", "c++", "-dM", "-E", "-"],
    input="#include <windows.h>\n#include <shellapi.h>\n",
    capture_output=True, text=True, check=True).stdout
macros = {line.split()[1].split("(")[0] for line in defined.splitlines()
          if line.startswith("#define ")}

# Names a header tests on purpose, in #if and #ifdef lines.
tested = {"_WIN32"}
found = []
for header in sorted(source.glob("vcl/*.h")) + sorted(source.glob("ui/*.h")) \
        + sorted(source.glob("os/*.h")):
    text = header.read_text()
    text = re.sub(r"//[^\n]*|/\*.*?\*/", " ", text, flags=re.S)
    text = re.sub(r'"(\\.|[^"\\])*"', '""', text)
    for name in sorted(set(re.findall(r"\b[A-Za-z_][A-Za-z0-9_]*\b", text)) & macros - tested):
        found.append(f"{header.relative_to(source)}: {name}")

print(f"-- {len(macros)} macros of <windows.h>; headers of vcl/, ui/ and os/ read")
if found:
    print("These names are also macros of <windows.h>:", *found, sep="\n  ", file=sys.stderr)
    sys.exit(1)
