// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QStringList>

// What the test catalogue tests/catalogs/projects.txt holds, written out:
// each line's description and link, in order. Its lines end in CR LF, the
// last without one, and one link has an equals sign of its own.
inline const QList<QStringList> projectsCatalogRows = {
    {"Linux kernel", "https://github.com/torvalds/linux"},
    {"CPython", "https://github.com/python/cpython"},
    {"Node.js", "https://github.com/nodejs/node"},
    {"PostgreSQL", "https://git.postgresql.org/gitweb/?p=postgresql.git"},
    {"Kubernetes", "https://github.com/kubernetes/kubernetes"},
    {"TensorFlow", "https://github.com/tensorflow/tensorflow"},
    {"Django", "https://github.com/django/django"},
    {"Rails", "https://github.com/rails/rails"},
    {"Redis", "https://github.com/redis/redis"},
    {"SQLite", "https://github.com/sqlite/sqlite"},
    {"Blender", "https://projects.blender.org/blender/blender"},
    {"FFmpeg", "https://github.com/FFmpeg/FFmpeg"},
    {"Inkscape", "https://gitlab.com/inkscape/inkscape"},
    {"VSCode", "https://github.com/microsoft/vscode"},
    {"React", "https://github.com/facebook/react"},
    {"Vue.js", "https://github.com/vuejs/core"},
    {"Angular", "https://github.com/angular/angular"},
    {"TypeScript", "https://github.com/microsoft/TypeScript"},
    {"Kotlin", "https://github.com/JetBrains/kotlin"},
    {"Electron", "https://github.com/electron/electron"},
    {"Flutter", "https://github.com/flutter/flutter"},
    {"Ansible", "https://github.com/ansible/ansible"},
    {"OpenSSL", "https://github.com/openssl/openssl"},
    {"NumPy", "https://github.com/numpy/numpy"},
    {"scikit-learn", "https://github.com/scikit-learn/scikit-learn"},
    {"Godot", "https://github.com/godotengine/godot"},
    {"KeePassXC", "https://github.com/keepassxreboot/keepassxc"},
    {"LibreOffice", "https://github.com/LibreOffice/core"},
};
