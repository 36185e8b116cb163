# The acknowledgements document (HTML, opened from Settings › About)
# and the package's copyright file, both written from the one list in
# third-party/components.cmake when CMake configures (only when their text
# changed, so they keep their file times).
include("${PROJECT_SOURCE_DIR}/third-party/components.cmake")

function(stridelog_html_escape out text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Debian's copyright format: every line of a text field starts with a space,
# an empty line is " .".
function(stridelog_deb_text out text)
  string(REGEX REPLACE "\n$" "" text "${text}")
  string(REPLACE "\n\n" "\n.\n" text "${text}")
  string(REPLACE "\n\n" "\n.\n" text "${text}")
  string(REPLACE "\n" "\n " text "${text}")
  set(${out} " ${text}" PARENT_SCOPE)
endfunction()

function(stridelog_write_acknowledgements html_file copyright_file)
  set(licenses "${PROJECT_SOURCE_DIR}/third-party/licenses")
  file(READ "${PROJECT_SOURCE_DIR}/LICENSE" own_terms)
  stridelog_html_escape(own_terms_html "${own_terms}")

  set(rows "")
  set(texts "")
  set(seen "")
  set(deb_components "")
  foreach(entry IN LISTS STRIDELOG_THIRD_PARTY)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 name)
    list(GET fields 1 url)
    list(GET fields 2 holder)
    list(GET fields 3 license)
    list(GET fields 4 files)
    list(GET fields 5 use)
    separate_arguments(files UNIX_COMMAND "${files}")
    set(links "")
    foreach(text_file IN LISTS files)
      string(REGEX REPLACE "\\.txt$" "" anchor "${text_file}")
      string(APPEND links " <a href=\"#license-${anchor}\">${anchor}</a>")
      if(NOT anchor IN_LIST seen)
        list(APPEND seen "${anchor}")
        file(READ "${licenses}/${text_file}" body)
        stridelog_html_escape(body_html "${body}")
        string(APPEND texts "<h3 id=\"license-${anchor}\">${anchor}</h3>\n<pre>${body_html}</pre>\n")
      endif()
    endforeach()
    stridelog_html_escape(name_html "${name}")
    stridelog_html_escape(holder_html "${holder}")
    stridelog_html_escape(use_html "${use}")
    string(APPEND rows "<section>\n<h2>${name_html}</h2>\n<p><a href=\"${url}\">${url}</a><br>${holder_html}<br>"
      "License: ${license} (text:${links})<br>Used for: ${use_html}.</p>\n</section>\n")
    string(APPEND deb_components " ${name}: ${holder}; license ${license}; ${use}.\n")
  endforeach()

  file(CONFIGURE OUTPUT "${html_file}" @ONLY CONTENT [[<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Stridelog — Acknowledgements</title>
<style>
body { font-family: sans-serif; max-width: 46em; margin: 2em auto; padding: 0 1em; line-height: 1.45; }
pre { white-space: pre-wrap; font-size: 0.85em; background: rgba(127, 127, 127, 0.1); padding: 1em; }
section { border-top: 1px solid rgba(127, 127, 127, 0.4); }
</style>
</head>
<body>
<h1>Acknowledgements</h1>
<p>Stridelog is built with the following third-party software. Each is
used under its own license, given in full below; Stridelog's own terms
follow at the end.</p>
@rows@<h2>License texts</h2>
@texts@<h2 id="stridelog">Stridelog</h2>
<pre>@own_terms_html@</pre>
</body>
</html>
]])

  stridelog_deb_text(own_deb "${own_terms}")
  file(CONFIGURE OUTPUT "${copyright_file}" @ONLY CONTENT [[Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Stridelog
Upstream-Contact: Orvo Works
Comment: The programs are built with or link these third-party components,
 each under its own license, whose full text is in
 /usr/share/stridelog/Acknowledgements.html (opened from Settings › About).
 The libraries come with their own packages, each with its copyright file.
 .
@deb_components@
Files: *
Copyright: 2026 Orvo Works
License: proprietary
@own_deb@
]])
endfunction()
