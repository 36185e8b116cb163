#!/usr/bin/env python3
"""The .deb as a user and a packager meet it, built by CPack in a throw-away
folder from this build's own binaries (no second build): its fields and
listing, every file under /usr or /etc, the programs answering --version
without a display and each with a manual page naming its options, the
desktop entries and AppStream data valid, the icons
where the icon theme rules put them and of the size their folder names, the
acknowledgements and copyright listing the third-party components, and
lintian (when installed) reporting no tag that is not overridden, info,
pedantic and experimental tags included.

Usage: check_package.py <build folder> <source folder>
"""
import gzip
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

APP_ID = "com.orvoworks.stridelog"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message, flush=True)


def run(arguments, **options):
    return subprocess.run(arguments, capture_output=True, text=True, **options)


def no_display_environment(home):
    environment = {k: v for k, v in os.environ.items()
                   if k not in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "QT_QPA_PLATFORM")}
    environment.update(HOME=home, XDG_CONFIG_HOME=home + "/config", XDG_DATA_HOME=home + "/data",
                       XDG_RUNTIME_DIR=home + "/run")
    return environment


def desktop_entry(path):
    values = {}
    with open(path, encoding="utf-8") as entry:
        for line in entry:
            if "=" in line and not line.startswith("#"):
                key, value = line.rstrip("\n").split("=", 1)
                values[key] = value
    return values


def png_size(path):
    with open(path, "rb") as picture:
        header = picture.read(24)
    check(header[:8] == b"\x89PNG\r\n\x1a\n", path + " is no PNG")
    return struct.unpack(">II", header[16:24])


def check_manual(root, paths, program, version, help_text):
    """The program's manual page: installed compressed where man looks, of
    the package's version, naming every option --help names, and read by
    man without a warning (as lintian reads it)."""
    path = "/usr/share/man/man1/%s.1.gz" % program
    check(path in paths, path + " in the package")
    if path not in paths:
        return
    with gzip.open(root + path, "rt", encoding="utf-8") as manual:
        text = manual.read()
    title = text.splitlines()[0]
    check(title.startswith(".TH " + program.upper().replace("-", "\\-") + " 1 ") and
          ('"stridelog %s"' % version) in title, path + " title " + title)
    plain = text.replace("\\-", "-")
    options = set(re.findall(r"(?<![\w-])(--?[a-z][a-z-]*)", help_text.split("\n\n", 2)[-1]))
    check(len(options) >= 4, program + " --help names its options: " + help_text)
    for option in sorted(options):
        check(re.search(r"(?<![\w-])" + re.escape(option) + r"(?![\w-])", plain),
              "%s names %s, as --help does" % (path, option))
    if shutil.which("man"):
        environment = dict(os.environ, LC_ALL="C.UTF-8", MANROFFSEQ="", MANWIDTH="80")
        shown = run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", root + path], env=environment)
        check(shown.returncode == 0 and not shown.stderr.strip(), path + " read by man: " + shown.stderr)


def main():
    build, source = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    with tempfile.TemporaryDirectory(prefix="stridelog-package-") as folder:
        made = run(["cpack", "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", folder])
        print(made.stdout[-2000:], made.stderr[-2000:])
        debs = [name for name in os.listdir(folder) if name.endswith(".deb")]
        if made.returncode != 0 or len(debs) != 1:
            print("FAIL: CPack made no package")
            return 1
        deb = os.path.join(folder, debs[0])
        print("package:", debs[0], os.path.getsize(deb), "bytes")

        info = run(["dpkg-deb", "-I", deb]).stdout
        print(info)
        fields = dict(re.findall(r"^ ([A-Za-z-]+): (.*)$", info, re.MULTILINE))
        version = open(os.path.join(build, "generated/program-version/ProgramVersion.h")).read()
        program_version = re.search(r'"([^"]+)"', version).group(1)
        check(fields.get("Package") == "stridelog", "package name")
        check(debs[0] == "stridelog_%s_amd64.deb" % fields.get("Version"), "file name " + debs[0])
        check(program_version.startswith(fields.get("Version", "?") + " "), "version from the project's one version")
        check(fields.get("Architecture") == "amd64", "architecture")
        for field in ("Maintainer", "Section", "Description", "Installed-Size", "Priority"):
            check(field in fields, "field " + field)
        depends = fields.get("Depends", "")
        for library in ("libqt6core6", "libqt6widgets6", "libsqlite3-0", "libicu72", "libqcoro6core0"):
            check(library in depends, "Depends names " + library + ": " + depends)
        # Without Qt's own German texts the German interface shows English
        # file dialogs.
        check("qt6-translations-l10n" in fields.get("Recommends", ""), "Recommends qt6-translations-l10n")
        # The Japanese fonts serve the Japanese interface alone: suggested,
        # not pulled in with every installation.
        check("fonts-noto-cjk" in fields.get("Suggests", ""), "Suggests fonts-noto-cjk")
        check("fonts-noto-cjk" not in fields.get("Recommends", ""), "Recommends no fonts-noto-cjk")
        # Noto Serif: the serif titles would fall back to DejaVu Serif.
        check("fonts-noto-core" in fields.get("Recommends", ""), "Recommends fonts-noto-core")
        check(fields.get("Homepage", "").startswith("https://"), "Homepage")

        listing = run(["dpkg-deb", "-c", deb]).stdout.splitlines()
        # A link's line ends "path -> target": the path is the package's.
        paths = [line.split(" -> ")[0].split()[-1].lstrip(".") for line in listing if line]
        print("\n".join(paths))
        for path in paths:
            check(path.startswith("/usr/") or path.startswith("/etc/") or path in ("/", "/usr", "/etc"),
                  path + " lies outside /usr and /etc")
        check(not any(path.startswith("/usr/etc") for path in paths), "nothing under /usr/etc")

        root = os.path.join(folder, "root")
        run(["dpkg-deb", "-x", deb, root])
        home = os.path.join(folder, "home")
        os.makedirs(home + "/run", mode=0o700)
        for program in ("stridelog", "stridelog-widgets", "stridelog-crash-reporter"):
            path = os.path.join(root, "usr/bin", program)
            check(os.access(path, os.X_OK), program + " installed in /usr/bin")
            answer = run([path, "--version"], env=no_display_environment(home), timeout=60)
            check(answer.returncode == 0 and answer.stdout == "%s %s\n" % (program, program_version),
                  "%s --version: %r %r" % (program, answer.stdout, answer.stderr))
            check_manual(root, paths, program, fields.get("Version", "?"),
                         run([path, "--help"], env=no_display_environment(home), timeout=60).stdout)

        entries = {
            "/usr/share/applications/%s.desktop" % APP_ID: "stridelog %u",
            "/usr/share/applications/%s.widgets.desktop" % APP_ID: "stridelog-widgets",
            "/etc/xdg/autostart/stridelog-widgets.desktop": "stridelog-widgets --autostart",
        }
        for path, command in entries.items():
            check(path in paths, path + " in the package")
            if path not in paths:
                continue
            valid = run(["desktop-file-validate", root + path])
            check(valid.returncode == 0 and not valid.stdout.strip(), "desktop-file-validate " + path + valid.stdout)
            values = desktop_entry(root + path)
            check(values.get("Exec") == command, path + " Exec=" + values.get("Exec", ""))
            if path.startswith("/etc/xdg/autostart/"):
                # A conffile that `apt remove` keeps: a session skips it
                # once the program is gone.
                check(values.get("TryExec") == command.split()[0], path + " TryExec=" + values.get("TryExec", ""))
            check(values.get("Icon") == APP_ID, path + " Icon=" + values.get("Icon", ""))
        check(desktop_entry(root + "/usr/share/applications/%s.desktop" % APP_ID).get("StartupWMClass") == APP_ID,
              "the entry's StartupWMClass is the application id")
        check(desktop_entry(root + "/usr/share/applications/%s.widgets.desktop" % APP_ID).get("StartupWMClass")
              == APP_ID + ".widgets", "the widget host's entry's StartupWMClass is its entry's name")

        metainfo = "/usr/share/metainfo/%s.metainfo.xml" % APP_ID
        check(metainfo in paths, metainfo + " in the package")
        if shutil.which("appstreamcli"):
            valid = run(["appstreamcli", "validate", "--no-net", root + metainfo])
            print(valid.stdout, valid.stderr)
            check(valid.returncode == 0, "appstreamcli validate --no-net")
        component = ElementTree.parse(root + metainfo).getroot()
        check(component.findtext("id") == APP_ID, "AppStream id")
        check(component.findtext("launchable") == APP_ID + ".desktop", "AppStream launchable")
        check(component.findtext("icon") == APP_ID, "AppStream icon")
        check(len(component.findall("releases/release")) >= 1, "AppStream releases")
        releases = component.findall("releases/release")
        check(bool(releases) and releases[0].get("version") == fields.get("Version"),
              "the newest AppStream release is the package's version")
        check(component.findtext("developer_name") == "Orvo Works",
              "AppStream 0.16 (Debian 12) reads the developer from developer_name")
        check(component.findtext("url[@type='homepage']") == fields.get("Homepage"),
              "AppStream homepage is the package's")
        rating = {a.get("id"): a.text for a in component.findall("content_rating/content_attribute")}
        check(component.find("content_rating").get("type") == "oars-1.1" and rating.get("social-info") == "moderate"
              and rating.get("social-chat") == "mild", "AppStream content rating of the leaderboard's sharing")
        check({b.text for b in component.findall("provides/binary")}
              == {"stridelog", "stridelog-widgets", "stridelog-crash-reporter"}, "AppStream provides the binaries")

        icons = "/usr/share/icons/hicolor"
        for side in ICON_SIZES:
            path = "%s/%dx%d/apps/%s.png" % (icons, side, side, APP_ID)
            check(path in paths, path + " in the package")
            if path in paths:
                check(png_size(root + path) == (side, side), path + " is %d px" % side)
        for path in ("%s/scalable/apps/%s.svg" % (icons, APP_ID), icons + "/symbolic/apps/stridelog-symbolic.svg",
                     icons + "/scalable/apps/stridelog-panel.svg"):
            check(path in paths, path + " in the package")
            if path in paths:
                svg = ElementTree.parse(root + path).getroot()
                check(svg.tag.endswith("svg"), path + " is an SVG")
                if path.endswith("-symbolic.svg"):
                    check(svg.get("viewBox") == "0 0 16 16", path + " is 16 x 16")

        doc = root + "/usr/share/doc/stridelog/"
        # About › Acknowledgements opens the page in the package's own data
        # folder: a system may leave out /usr/share/doc (Debian Policy 12.3),
        # which only links to it.
        page = "/usr/share/stridelog/Acknowledgements.html"
        check(page in paths and os.path.isfile(root + page) and not os.path.islink(root + page), page + " in the package")
        link = doc + "Acknowledgements.html"
        check(os.path.islink(link) and os.path.realpath(link) == os.path.realpath(root + page),
              "the doc folder links to " + page)
        acknowledgements = open(root + page, encoding="utf-8").read()
        copyright_text = open(doc + "copyright", encoding="utf-8").read()
        # Every License paragraph of the copyright file is one a Files
        # paragraph names (stand-alone ones no Files paragraph uses go).
        paragraphs = [p for p in copyright_text.split("\n\n") if p.strip()]
        used = {re.search(r"^License: (\S+)", p, re.MULTILINE).group(1) for p in paragraphs
                if p.startswith("Files:") and re.search(r"^License: (\S+)", p, re.MULTILINE)}
        for paragraph in paragraphs:
            if paragraph.startswith("License:"):
                check(paragraph.split()[1] in used, "a License paragraph no Files paragraph uses: "
                      + paragraph.splitlines()[0])
        check("UNICODE, INC. LICENSE AGREEMENT" in acknowledgements and "ICU License - ICU 1.8.1 to ICU 57.1"
              in acknowledgements, "ICU is credited with the Unicode licence and ICU's notices")
        components = open(os.path.join(source, "third-party/components.cmake"), encoding="utf-8").read()
        for name in re.findall(r'^  "([^|]+)\|', components, re.MULTILINE):
            escaped = name.replace("&", "&amp;").replace("<", "&lt;")
            check(escaped in acknowledgements, name + " in the acknowledgements")
            check(name in copyright_text, name + " in the copyright file")
        own = open(os.path.join(source, "LICENSE"), encoding="utf-8").read()
        check("© 2026 Orvo Works. All rights reserved." in own, "LICENSE states About's copyright line")
        check("Files: *\nCopyright: 2026 Orvo Works" in copyright_text, "copyright file names the project's own terms")
        check(os.path.exists(doc + "changelog.gz"), "changelog.gz")

        if shutil.which("lintian"):
            # Every tag lintian knows, the informational, pedantic and
            # experimental ones too: a tag that does not apply is overridden
            # in packaging/lintian-overrides with its reason, any other fails.
            lint = run(["lintian", "--info", "--display-experimental", "--pedantic",
                        "--fail-on", "error,warning,info,pedantic,experimental", "--tag-display-limit", "0", deb])
            print("lintian:\n" + lint.stdout + lint.stderr)
            check(lint.returncode == 0, "lintian reports a tag that is not overridden")
        else:
            print("lintian is not installed: not run")

    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
