#!/usr/bin/env python3
"""The order windows and the register list of the real program timed under an X server (Xvfb),
from the key or click to the program's main thread idle again (the window built, shown and painted,
a list's rows all in).

    Xvfb :81 -screen 0 1280x1024x24 &
    DISPLAY=:81 bench/okna_xvfb.py --program build/bin/ReparantRira --firma /tmp/rpr_firmy/firma_1.mdb

Each run starts the ZAVE program in a home folder of its own holding a copy of the company (the
newest year's orders moved to this year, so that the order list shows them), logs in as Nikt, then:
"Zlecenia kas" on the ribbon (the order list opened first after the login), F2 (the order dialog
on the list's order), Esc (its closing with the list's refresh), Ins (a new order), Esc, Ctrl+P
("Drukuj") and Esc; then Ctrl+K ("Tabela kas": the register list until all its rows and what it
opens after its first screen are in), "Kasy do przeglądu" on the ribbon (its due page) and Ctrl+K
again (back to the file page, nothing changed meanwhile). Prints the machine's load at each start and, per action, the median wall time
until the program's main thread was last busy and the median CPU time it took (from
/proc/PID/schedstat). Needs xdotool.
"""
import argparse
import os
import shutil
import sqlite3
import statistics
import subprocess
import tempfile
import time

# Where the ribbon's "Kasy do przeglądu" stands in the main window (as "Zlecenia kas" at 110, 65).
DO_PRZEGLADU = ("220", "65")


def main():
    a = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    a.add_argument("--program", default="build/bin/ReparantRira")
    a.add_argument("--firma", required=True, help="a generated company (reparant.mdb)")
    a.add_argument("--przebiegi", type=int, default=5)
    arg = a.parse_args()
    program = os.path.abspath(arg.program)
    dom = tempfile.mkdtemp(prefix="rpr_okna_")
    dane = os.path.join(dom, "Halvasoft", "ReparantRira", "Dane")
    os.makedirs(dane)
    os.makedirs(os.path.join(dom, "run"), mode=0o700)
    shutil.copy(arg.firma, os.path.join(dane, "reparant.mdb"))
    shutil.copy(os.path.join(os.path.dirname(program), "Dane", "numery.mdb"), dane)
    with sqlite3.connect(os.path.join(dane, "reparant.mdb")) as c:
        c.execute("UPDATE zlec_kasy SET Rok = ? WHERE Rok = (SELECT max(Rok) FROM zlec_kasy)",
                  (time.localtime().tm_year,))
    env = dict(os.environ, HOME=dom, XDG_CONFIG_HOME=os.path.join(dom, ".config"),
               XDG_RUNTIME_DIR=os.path.join(dom, "run"))

    def xd(*argumenty):
        return subprocess.run(["xdotool", *argumenty], env=env, capture_output=True, text=True).stdout.strip()

    def cpu(pid):
        with open(f"/proc/{pid}/schedstat") as f:
            return int(f.read().split()[0])

    def do_bezczynnosci(pid, dzialanie, cisza=0.4, limit=30.0):
        """Runs the action; the wall ms until the main thread was last busy and the CPU ms it took."""
        c0, t0 = cpu(pid), time.perf_counter()
        dzialanie()
        ostatnio, lc = t0, c0
        while True:
            time.sleep(0.003)
            c, t = cpu(pid), time.perf_counter()
            if c != lc:
                lc, ostatnio = c, t
            if t - ostatnio > cisza or t - t0 > limit:
                return (ostatnio - t0) * 1000, (lc - c0) / 1e6

    def okno(nazwa, limit=60):
        t0 = time.time()
        while time.time() - t0 < limit:
            w = xd("search", "--onlyvisible", "--name", nazwa)
            if w:
                return w.split()[0]
            time.sleep(0.1)
        raise SystemExit("no window " + nazwa)

    wyniki = {}
    obciazenia = []
    try:
        for _ in range(arg.przebiegi):
            with open("/proc/loadavg") as f:
                obciazenia.append(f.read().split()[0])
            p = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            logowanie = okno("^Logowanie$")
            time.sleep(1.0)
            xd("windowactivate", "--sync", logowanie)
            xd("key", "--window", logowanie, "Return")
            glowne = okno("^Reparant ZAVE$")
            do_bezczynnosci(p.pid, lambda: None, cisza=1.5, limit=60)  # the start page settles
            kroki = [
                ("Zlecenia kas (first after the login)",
                 lambda: (xd("mousemove", "--window", glowne, "110", "65"), xd("click", "1"))),
                ("F2 (the order dialog)", lambda: xd("key", "F2")),
                ("Esc (closed, the list refreshed)", lambda: xd("key", "Escape")),
                ("Ins (a new order)", lambda: xd("key", "Insert")),
                ("Esc after Ins", lambda: xd("key", "Escape")),
                ("Ctrl+P (Drukuj)", lambda: xd("key", "ctrl+p")),
                ("Esc (Drukuj closed)", lambda: xd("key", "Escape")),
                ("Ctrl+K (Tabela kas, all its rows in)", lambda: xd("key", "ctrl+k")),
                ("Kasy do przeglądu (the due page)",
                 lambda: (xd("mousemove", "--window", glowne, *DO_PRZEGLADU), xd("click", "1"))),
                ("Ctrl+K (back to the file page)", lambda: xd("key", "ctrl+k")),
            ]
            for nazwa, krok in kroki:
                wyniki.setdefault(nazwa, []).append(do_bezczynnosci(p.pid, krok))
            p.terminate()
            p.wait()
            time.sleep(0.5)
    finally:
        shutil.rmtree(dom, ignore_errors=True)
    print("load at the starts:", ", ".join(obciazenia))
    print("| action | wall ms (median, min-max) | CPU ms (median) |")
    print("|---|---|---|")
    for nazwa, v in wyniki.items():
        sciana = [s for s, _ in v]
        print(f"| {nazwa} | {statistics.median(sciana):.0f} ({min(sciana):.0f}-{max(sciana):.0f}) | "
              f"{statistics.median(c for _, c in v):.0f} |")


if __name__ == "__main__":
    main()
