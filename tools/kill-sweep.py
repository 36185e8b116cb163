#!/usr/bin/env python3
"""Kills the real stridelog program at moments of its start on a damaged
store and starts it again at once; checks what the start after the kill
leaves. Started by kill-sweep.sh (a display, a session bus and a home of its
own, as a normal user).

For each damage kind a template home is made once: DAYS days of history
seeded by stridelog-seed-store and folded into the file, yesterday's backup
in Backups/ (the same file with its last two days taken out: the file
earlier), then the damage:
  page     a leaf page in the middle of hour_bucket scribbled (a salvage)
  header   the header's 100 bytes garbage, the pages intact (a salvage
           through a mended header)
  garbage  every byte garbage (the backup is restored)
A start of a copy that nothing stops gives the reference. Then, for each
moment, a fresh copy: a start killed (SIGKILL) at the moment, counted from
exec (or from an anchor: a file seen in the data folder, or a line in the
start's log), then at once a start that is let finish opening, given time to
show its alert and quit with SIGTERM. The store is then read with SQLite:
integrity_check, the history rows before today against the reference, the
repair's alert shown by one of the starts, the damaged original kept byte
for byte under one quarantine name, every dated backup as it was, and no
file of the repair (mark, rebuilt file) or other stray file left.
"""
import argparse
import hashlib
import json
import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import time

HISTORY = ["hour_bucket", "key_hour", "heat_day", "day_stat"]
REPAIR_TITLES = ("Your data was repaired", "Your data file was damaged")
# The store's own files a data folder may hold after a start; any other
# name with "store.sqlite" in it is left over by a repair (its mark, its
# rebuilt file, a temporary file of either, a copy set aside beside it).
EXPECTED = {"store.sqlite", "store.sqlite-wal", "store.sqlite-shm", "store.sqlite.lock"}


def sha(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def data_folder(home):
    return home + "/home/.local/share/stridelog"


def environment(home, alerts):
    env = dict(os.environ)
    env.update({
        "HOME": home + "/home",
        "XDG_DATA_HOME": home + "/home/.local/share",
        "XDG_CONFIG_HOME": home + "/home/.config",
        "XDG_CACHE_HOME": home + "/home/.cache",
        "XDG_STATE_HOME": home + "/home/.local/state",
        "XDG_RUNTIME_DIR": home + "/run",
        "STRIDELOG_ALERT_LOG": alerts,
        "QT_LOGGING_RULES": "com.orvoworks.stridelog.app.debug=true",
        "QT_MESSAGE_PATTERN": "%{time hh:mm:ss.zzz} %{category}: %{message}",
    })
    for name in ("QT_QPA_PLATFORM", "SESSION_MANAGER"):
        env.pop(name, None)
    return env


def read_only(path):
    return sqlite3.connect("file:%s?mode=ro" % path, uri=True)


def history_of(path, before_day):
    """The history rows before `before_day` (the runs may count today) and a
    digest of them."""
    con = read_only(path)
    rows = 0
    digest = hashlib.sha256()
    try:
        for table in HISTORY:
            columns = ", ".join(r[1] for r in con.execute("PRAGMA table_info(%s)" % table))
            for row in con.execute("SELECT * FROM %s WHERE local_day < ? ORDER BY %s" % (table, columns),
                                   (before_day,)):
                rows += 1
                digest.update(repr(row).encode())
    finally:
        con.close()
    return rows, digest.hexdigest()[:12]


def integrity(path):
    if not os.path.exists(path):
        return "missing"
    r = subprocess.run(["sqlite3", "-readonly", path, "PRAGMA integrity_check;"], capture_output=True, text=True)
    return (r.stdout.strip() or r.stderr.strip())[:60]


def repair_alerts(path):
    try:
        with open(path) as f:
            return [a for a in (json.loads(l) for l in f if l.strip()) if a.get("title") in REPAIR_TITLES]
    except FileNotFoundError:
        return []


def quarantined(folder):
    backups = folder + "/Backups"
    return sorted(n for n in os.listdir(backups)
                  if n.startswith("store.sqlite.corrupt-") and not n.endswith(("-wal", "-shm")))


def folder_state(home):
    """What a start left in the data folder: the step of the repair it reached."""
    folder = data_folder(home)
    names = set(os.listdir(folder))
    parts = []
    if "store.sqlite.repair" in names:
        try:
            with open(folder + "/store.sqlite.repair") as f:
                phase = [l.split("=", 1)[1] for l in f.read().splitlines() if l.startswith("phase=")]
        except FileNotFoundError:
            phase = []
        parts.append("mark:" + (phase[0] if phase else "?"))
    if "store.sqlite.rebuilt" in names:
        parts.append("rebuilt")
    if os.path.isdir(folder + "/Backups") and quarantined(folder):
        parts.append("kept")
    parts.append("db" if "store.sqlite" in names else "no-db")
    return "+".join(parts)


class Start:
    def __init__(self, program, home, tag):
        self.log_path = "%s/%s.log" % (home, tag)
        self.alerts = "%s/%s.alerts.jsonl" % (home, tag)
        self.log = open(self.log_path, "wb")
        self.proc = subprocess.Popen([program], env=environment(home, self.alerts), stdout=self.log,
                                     stderr=subprocess.STDOUT, cwd=home)
        # Popen returns once exec succeeded (its error pipe closes on exec).
        self.started = time.monotonic()

    def text(self):
        with open(self.log_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def wait_for(self, condition, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and self.proc.poll() is None:
            if condition():
                return True
            time.sleep(0.02)
        return condition()

    def end(self, number, timeout=30):
        if self.proc.poll() is None:
            os.kill(self.proc.pid, number)
        try:
            code = self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            os.kill(self.proc.pid, signal.SIGKILL)
            code = self.proc.wait()
        self.log.close()
        return code


def parse_kill(text):
    """"[ANCHOR@]MS": MS after exec, or after the anchor is first seen."""
    anchor, _, ms = text.rpartition("@")
    return anchor, int(ms)


def kill_start(program, home, tag, anchor, ms):
    start = Start(program, home, tag)
    origin = start.started
    if anchor:
        if anchor.startswith("log:"):
            seen = lambda: anchor[4:] in start.text()  # noqa: E731
        else:
            seen = lambda: anchor in folder_state(home)  # noqa: E731
            # A file an earlier killed start left is not this start's.
            while start.proc.poll() is None and seen():
                time.sleep(0.001)
        while start.proc.poll() is None and not seen():
            time.sleep(0.001)
        origin = time.monotonic()
    delay = origin + ms / 1000.0 - time.monotonic()
    if delay > 0:
        time.sleep(delay)
    ended = start.proc.poll()
    start.end(signal.SIGKILL)
    return folder_state(home) + ("" if ended is None else "(ended %s)" % ended), start.alerts


def starts(args, template, home, kills):
    """Starts killed at `kills` in turn, then one that finishes; what each
    left."""
    shutil.rmtree(home, ignore_errors=True)
    shutil.copytree(template, home, symlinks=True)
    states, alert_files = [], []
    for n, (anchor, ms) in enumerate(kills):
        state, alerts = kill_start(args.program, home, "killed%d" % n, anchor, ms)
        states.append(state)
        alert_files.append(alerts)
    last = Start(args.program, home, "last")
    launched = last.wait_for(lambda: "launched" in last.text(), 120)
    # The notice is shown as the launch ends, then cleared in the store.
    last.wait_for(lambda: repair_alerts(last.alerts), 5)
    time.sleep(0.5)
    code = last.end(signal.SIGTERM)
    alert_files.append(last.alerts)
    lines = [l[:160] for l in last.text().splitlines() if "com.orvoworks.stridelog.store" in l]
    return {"states": states, "launched": launched, "exit": code, "alert_files": alert_files, "store_log": lines}


def check(home, reference, today):
    folder = data_folder(home)
    db = folder + "/store.sqlite"
    out = {"integrity": integrity(db)}
    try:
        out["rows"], out["digest"] = history_of(db, today)
    except sqlite3.Error as e:
        out["rows"], out["digest"] = -1, str(e)[:30]
    kept = quarantined(folder)
    out["quarantined"] = len(kept)
    out["original_kept"] = sum(1 for n in kept if sha(folder + "/Backups/" + n) == reference["damaged"])
    out["backups_kept"] = all(os.path.exists(folder + "/Backups/" + n) and sha(folder + "/Backups/" + n) == h
                              for n, h in reference["backups"].items())
    out["strays"] = sorted(n for n in set(os.listdir(folder)) - EXPECTED if "store.sqlite" in n)
    return out


def make_template(args, kind):
    template = "%s/template-%s" % (args.work, kind)
    shutil.rmtree(template, ignore_errors=True)
    os.makedirs(template + "/home/.config/stridelog")
    os.makedirs(template + "/run", mode=0o700)
    with open(template + "/home/.config/stridelog/Stridelog.conf", "w") as f:
        f.write("[General]\nonboardingCompleted=true\nmenuBarHintShown=true\n")
    folder = data_folder(template)
    os.makedirs(folder)
    subprocess.run([args.seed, folder, str(args.days), "--by-day"], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    db = folder + "/store.sqlite"
    con = sqlite3.connect(db)
    con.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    last = con.execute("SELECT max(local_day) FROM hour_bucket").fetchone()[0]
    os.makedirs(folder + "/Backups", mode=0o700, exist_ok=True)
    backup = folder + "/Backups/store-%s.sqlite" % last
    con.execute("VACUUM INTO ?", (backup,))
    con.close()
    con = sqlite3.connect(backup)
    cut = con.execute("SELECT date(?, '-1 day')", (last,)).fetchone()[0]
    for table in HISTORY:
        con.execute("DELETE FROM %s WHERE local_day >= ?" % table, (cut,))
    con.commit()
    con.execute("VACUUM")
    con.close()
    os.chmod(backup, 0o600)
    for side in ("-wal", "-shm"):
        if os.path.exists(db + side):
            os.remove(db + side)
    with open(db, "r+b") as f:
        data = bytearray(f.read())
        size = int.from_bytes(data[16:18], "big")
        size = 65536 if size == 1 else size
        if kind == "page":
            con = read_only(db)
            leaves = [r[0] for r in con.execute(
                "SELECT pageno FROM dbstat WHERE name = 'hour_bucket' AND pagetype = 'leaf' ORDER BY pageno")]
            con.close()
            at = (leaves[len(leaves) // 2] - 1) * size + size // 4
            data[at:at + 512] = b"\xa5" * 512
        elif kind == "header":
            data[0:100] = bytes((i * 37 + 11) & 0xFF for i in range(100))
        elif kind == "garbage":
            data[:] = bytes((i * 131 + 7) & 0xFF for i in range(len(data)))
        else:
            raise SystemExit("unknown damage kind " + kind)
        f.seek(0)
        f.write(data)
    return template


def moments_of(text):
    first, last, step = (int(x) for x in text.split(":"))
    return list(range(first, last + 1, step))


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--program", required=True)
    p.add_argument("--seed", required=True)
    p.add_argument("--work", required=True)
    p.add_argument("--days", type=int, default=1500, help="days of history (1500: about 42,000 rows, 8 MB)")
    p.add_argument("--kinds", default="page,header,garbage")
    p.add_argument("--moments", default="0:400:10", help="FIRST:LAST:STEP in ms")
    p.add_argument("--anchor", default="",
                   help="count the moments from the first sight of this in the data folder (mark, rebuilt) "
                        "or, as log:TEXT, in the start's log (log:launched); from exec by default")
    p.add_argument("--before", action="append", default=[],
                   help="[ANCHOR@]MS: a start killed there first (repeatable), before the start the moment kills")
    p.add_argument("--keep-failed", action="store_true", help="keep the home of a failed run in the work folder")
    args = p.parse_args()
    os.makedirs(args.work, exist_ok=True)
    earlier = [parse_kill(k) for k in args.before]
    table, failures = [], 0
    print("| kind | t ms | left by the killed start(s) | integrity | history rows | repair alerts (by start) "
          "| original kept | backups | exit | |", flush=True)
    print("|---|---|---|---|---|---|---|---|---|---|", flush=True)
    for kind in args.kinds.split(","):
        template = make_template(args, kind)
        folder = data_folder(template)
        today = time.strftime("%Y-%m-%d")
        reference = {"damaged": sha(folder + "/store.sqlite"),
                     "backups": {n: sha(folder + "/Backups/" + n) for n in os.listdir(folder + "/Backups")}}
        home = "%s/h-%s-reference" % (args.work, kind)
        run = starts(args, template, home, [])
        reference["rows"], reference["digest"] = history_of(data_folder(home) + "/store.sqlite", today)
        got = check(home, reference, today)
        shown = sum(len(repair_alerts(a)) for a in run["alert_files"])
        sound = got["integrity"] == "ok" and shown == 1 and got["original_kept"] == 1 and run["exit"] == 0
        print("| %s | reference | | %s | %d (%s) | %d | %d/%d | | %s | %s |" % (
            kind, got["integrity"], reference["rows"], reference["digest"], shown, got["original_kept"],
            got["quarantined"], run["exit"], "" if sound else "FAIL"), flush=True)
        for line in run["store_log"]:
            print("<!-- %s -->" % line, flush=True)
        shutil.rmtree(home, ignore_errors=True)
        for t in moments_of(args.moments):
            home = "%s/h-%s-%04d" % (args.work, kind, t)
            run = starts(args, template, home, earlier + [(args.anchor, t)])
            got = check(home, reference, today)
            by_start = [len(repair_alerts(a)) for a in run["alert_files"]]
            ok = (got["integrity"] == "ok" and got["rows"] == reference["rows"]
                  and got["digest"] == reference["digest"] and sum(by_start) >= 1 and got["quarantined"] == 1
                  and got["original_kept"] == 1 and got["backups_kept"] and not got["strays"]
                  and run["launched"] and run["exit"] == 0)
            table.append({"kind": kind, "t": t, **run, **got, "alerts": by_start, "ok": ok})
            print("| %s | %d | %s | %s | %d%s | %s | %d/%d | %s | %s | %s |" % (
                kind, t, " → ".join(run["states"]), got["integrity"], got["rows"],
                "" if got["digest"] == reference["digest"] else " (differs)", "/".join(map(str, by_start)),
                got["original_kept"], got["quarantined"], "as they were" if got["backups_kept"] else "CHANGED",
                run["exit"], ("" if ok else "FAIL") + (" strays: " + " ".join(got["strays"]) if got["strays"] else "")),
                flush=True)
            if not ok:
                failures += 1
                for line in run["store_log"]:
                    print("<!-- %s -->" % line, flush=True)
            if ok or not args.keep_failed:
                shutil.rmtree(home, ignore_errors=True)
        shutil.rmtree(template, ignore_errors=True)
    with open(args.work + "/table.json", "w") as f:
        json.dump(table, f, indent=1)
    print("\n%d runs, %d failed" % (len(table), failures), flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
