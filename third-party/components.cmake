# Every third-party component the programs are built from or link, with its
# copyright and licence (a file in licenses/). The acknowledgements document
# and the package's copyright file are generated from this one list.
# Fields: name | web page | copyright | licence name | licence file(s) | what of it we use
set(STRIDELOG_THIRD_PARTY
  "Qt 6|https://www.qt.io/|Copyright (C) The Qt Company Ltd. and other contributors|LGPL-3.0-only|LGPL-3.txt GPL-3.txt|the Core, Gui, Widgets, Network, D-Bus, Svg, Multimedia and PDF modules, linked as shared libraries"
  "PDFium (in Qt PDF)|https://pdfium.googlesource.com/pdfium/|Copyright 2014 The PDFium Authors|BSD-3-Clause|BSD-3-Clause.txt|draws PDF attachments in the preview of what a report sends"
  "QCoro|https://qcoro.dvratil.cz/|Copyright (C) 2021-2022 Daniel Vrátil and contributors|MIT|MIT.txt|asynchronous functions over Qt, linked as shared libraries"
  "QtKeychain|https://github.com/frankosterfeld/qtkeychain|Copyright (C) 2011-2015 Frank Osterfeld|BSD-2-Clause|BSD-2-Clause.txt|the keychain, linked as a shared library"
  "ICU|https://icu.unicode.org/|Copyright (C) 1991-2022 Unicode, Inc. and others|Unicode-DFS-2016, with the notices of the parts ICU includes|ICU.txt|calendars, time zones and locale formatting, linked as shared libraries"
  "SQLite|https://sqlite.org/|The SQLite authors (public domain)|public domain|public-domain-SQLite.txt|the activity database, linked as a shared library"
  "zlib|https://zlib.net/|Copyright (C) 1995-2022 Jean-loup Gailly and Mark Adler|Zlib|Zlib.txt|compression, linked as a shared library"
  "libdeflate|https://github.com/ebiggers/libdeflate|Copyright 2016 Eric Biggers|MIT|MIT.txt|compression of heat maps, linked as a shared library"
  "JSON for Modern C++ (nlohmann/json)|https://github.com/nlohmann/json|Copyright (c) 2013-2022 Niels Lohmann|MIT|MIT.txt|reading JSON, compiled into the programs"
  "OpenSSL|https://www.openssl.org/|Copyright (c) 1998-2023 The OpenSSL Project Authors|Apache-2.0|Apache-2.0.txt|checking the signatures of updates, linked as a shared library"
  "Xlib, XInput, XRandR and XCB|https://www.x.org/|Copyright The X.Org Foundation and the X11 authors|X11 (MIT-style)|X11.txt|pointer, click and display information, linked as shared libraries"
  "PulseAudio client library|https://www.freedesktop.org/wiki/Software/PulseAudio/|Copyright Lennart Poettering, Pierre Ossman and the PulseAudio authors|LGPL-2.1-or-later|LGPL-2.1.txt|whether the sound output is muted, linked as a shared library"
)
