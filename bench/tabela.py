#!/usr/bin/env python3
"""The benchmark table: every benchmark program at the scales 0.25, 1 and 2 (of the generated
company, or of the program's own data where it uses none), each operation of ours beside its
reference, medians of five repetitions.

    bench/tabela.py [--build build] [--skale 0.25,1,2] [--powtorzenia 5] [--tylko okna,start]
                    [--kopie /tmp/rpr_firmy] [--wyniki bench-wyniki] [--bez-uruchamiania]

Runs each program once per scale, one at a time, with the machine's load (/proc/loadavg) read at
each program's start, and prints a Markdown table: the median real times of ours and of the
reference, their ratio, the median CPU times and their ratio; then every operation over 1.5x its
reference at any scale with its fixed cost (the intercept of a straight line through its times at
the scales, ours and the reference's); then the targets (the order windows against every register
or every taxpayer read raw, the register list's return to its file page and its rows read in steps,
with the longest hold of the event loop), and "Drukuj" at the largest scale. Every window case
appears twice: repeated ("_Okno") and first in a fresh process after the login ("_PierwszeOkno"). The generated companies are kept in --kopie between runs; the JSON
of each run stays in --wyniki, and --bez-uruchamiania prints the table again from it (after
rerunning some programs with --tylko).
"""
import argparse
import json
import os
import subprocess
import sys
import time

# (program, our operation, its reference).
PARY = [
    ("rpr_bench_data", "Otwarcie_Zbior", "Otwarcie_SurowySQLite"),
    ("rpr_bench_data", "Przewijanie_Zbior", "Przewijanie_PetlaSurowa"),
    ("rpr_bench_data", "Filtr_Zbior", "Filtr_PetlaSurowa"),
    ("rpr_bench_data", "Sortowanie_Zbior", "Sortowanie_StdSort"),
    ("rpr_bench_data", "Locate_Zbior", "Locate_PetlaSurowa"),
    ("rpr_bench_report", "BM_PrepareTable", "BM_PlainLoop"),
    ("rpr_bench_report_pdf", "BM_ReportToPdf", "BM_RawPdfWriterStringsAndFrames"),
    ("rpr_bench_xls", "Write_Ours", "Write_SurowyBiff"),
    ("rpr_bench_xls", "Read_Ours/1", "Read_FreeXl"),
    ("rpr_bench_xls", "Read_Ours/0", "Read_FreeXl"),
    ("rpr_bench_import_towarow", "Import_Nasz", "Import_SurowySQLite"),
    ("rpr_bench_start", "StartDoLogowania_Program/iterations:10/real_time",
     "StartDoLogowania_SurowySQLite/iterations:10/real_time"),
    ("rpr_bench_upgrade", "BM_Aktualizacja_Nasza/iterations:3", "BM_Aktualizacja_SurowySQLite/iterations:3"),
    ("rpr_bench_kompaktowanie", "Kompaktowanie_Program/iterations:3",
     "Kompaktowanie_SurowySQLiteZeSprawdzeniem/iterations:3"),
    ("rpr_bench_modul", "OtwarcieADSKasy_Modul", "OtwarcieADSKasy_SurowySQLite"),
    ("rpr_bench_kasa", "OtwarcieIPozycja_Nasze", "OtwarcieIPozycja_SurowySQLite"),
    ("rpr_bench_kasa", "Przeliczenie_Nasze", "Przeliczenie_SurowySQLite"),
    ("rpr_bench_renumeracja", "Przenumerowanie_Nasze", "Przenumerowanie_SurowySQLite"),
    ("rpr_bench_list", "Otwarcie_Lista", "Otwarcie_SurowySQLite"),
    ("rpr_bench_list", "Przewijanie_Lista/iterations:1", "Przewijanie_ZwyklyDelegat/iterations:1"),
    ("rpr_bench_list", "Sortowanie_Lista", "Sortowanie_PetlaZwykla"),
    ("rpr_bench_list", "Filtr_Lista", "Filtr_PetlaZwykla"),
    ("rpr_bench_firmy", "Przejscie_Lista", "Przejscie_SurowySQLite"),
    ("rpr_bench_kody", "Otwarcie_Okno", "Otwarcie_SurowySQLite"),
    ("rpr_bench_kody", "Filtr_Okno", "Filtr_SurowySQLite"),
    ("rpr_bench_kody", "Wpisywanie_Okno", "Wpisywanie_SurowySQLite"),
    ("rpr_bench_kody", "KodPocztowy_Zestaw", "KodPocztowy_SurowySQLite"),
    ("rpr_bench_urzadzenie", "OtwarcieRekordu_Okno", "OtwarcieRekordu_SurowySQLite"),
    ("rpr_bench_lista_kas", "Kartoteka_Lista", "Kartoteka_SurowySQLite"),
    ("rpr_bench_lista_kas", "Filtruj_Lista", "Filtruj_PetlaZwykla"),
    ("rpr_bench_lista_kas", "Sortuj_Lista", "Sortuj_StdSort"),
    ("rpr_bench_lista_kas", "Zaznacz_Lista", "Zaznacz_SurowySQLite"),
    ("rpr_bench_lista_urzadzen", "Kartoteka_Lista", "Kartoteka_SurowySQLite"),
    ("rpr_bench_lista_urzadzen", "Filtruj_Lista", "Filtruj_PetlaZwykla"),
    ("rpr_bench_lista_urzadzen", "DoPrzegladu_Lista", "DoPrzegladu_SurowySQLite"),
    ("rpr_bench_okno_listy_kas", "Otwarcie_Okno", "Otwarcie_SurowySQLite"),
    ("rpr_bench_okno_listy_kas", "Otwarcie_OknoWszystkieWiersze", "Otwarcie_SurowySQLiteWszystkieWiersze"),
    ("rpr_bench_okno_listy_kas", "DoPrzegladu_Okno", "DoPrzegladu_SurowySQLite"),
    ("rpr_bench_okno_listy_kas", "PowrotDoKartoteki_Okno", "PowrotDoKartoteki_SurowySQLite"),
    ("rpr_bench_okno_listy_kas", "Sortowanie_Okno", "Sortowanie_StabilneKlucze"),
    ("rpr_bench_okno_listy_kas", "Filtr_Okno", "Filtr_PetlaZwykla"),
    ("rpr_bench_novitus", "Czynnosci_Nasze", "Czynnosci_SQLitePetla"),
    ("rpr_bench_eksport", "SkoroszytOgolny_Nasz", "SkoroszytOgolny_SurowySQLiteIBiff"),
    ("rpr_bench_pozycje", "ZapisPozycji_Nasze", "ZapisPozycji_SurowySQLite"),
    ("rpr_bench_wydruk_kas", "TabelaKas_Reparant", "TabelaKas_SurowySQLiteIQPdfWriter"),
    ("rpr_bench_okna", "ZmianaRoku_Okno", "ZmianaRoku_SurowySQLite"),
] + [("rpr_bench_okna", p + "_Okno/iterations:5", p + "_SurowySQLite/iterations:5") for p in (
    "ListaUrzadzen", "ListaZlecen", "DialogZlecenia", "NoweZlecenie", "ZamkniecieDialogu",
    "ZamkniecieNowego", "WydrukiZlecenia", "WydrukiKasy")]

# Every window case's first opening, in a fresh process after the login, beside the same reference
# as its repeated opening.
PIERWSZE = "_PierwszeOkno/iterations:1/manual_time"
PARY += [(program, nasz.split("/")[0].replace("_Okno", "") + PIERWSZE, ref) for program, nasz, ref in PARY
         if program in ("rpr_bench_okna", "rpr_bench_okno_listy_kas") and "_Okno" in nasz]

# Targets: (program, ours, reference, at most this ratio).
RAZY_KASY = ("rpr_bench_okna", "WszystkieKasy_SurowySQLite/iterations:5")
RAZY_FIRMY = ("rpr_bench_okna", "WszyscyPodatnicy_SurowySQLite/iterations:5")
CELE = [
    ("rpr_bench_okna", "ListaZlecen_Okno/iterations:5", RAZY_KASY[1], 0.3),
    ("rpr_bench_okna", "ListaZlecen" + PIERWSZE, RAZY_KASY[1], 0.3),
    ("rpr_bench_okna", "DialogZlecenia_Okno/iterations:5", RAZY_FIRMY[1], 0.5),
    ("rpr_bench_okna", "DialogZlecenia" + PIERWSZE, RAZY_FIRMY[1], 0.5),
    ("rpr_bench_okna", "NoweZlecenie_Okno/iterations:5", RAZY_KASY[1], 0.5),
    ("rpr_bench_okno_listy_kas", "PowrotDoKartoteki_Okno", "PowrotDoKartoteki_SurowySQLite", 0.3),
    ("rpr_bench_okno_listy_kas", "PowrotDoKartoteki" + PIERWSZE, "PowrotDoKartoteki_SurowySQLite", 0.3),
    ("rpr_bench_okno_listy_kas", "Otwarcie_OknoWszystkieWiersze", "Otwarcie_SurowySQLiteWszystkieWiersze", 1.5),
]
# The longest hold of the event loop while the register list reads its rows in steps (ms).
KROK = ("rpr_bench_okno_listy_kas", "Otwarcie_OknoWszystkieWiersze", "najdluzej_ms", 50.0)
DRUKUJ, DRUKUJ_LIMIT_MS = "WydrukiZlecenia_Okno/iterations:5", 500.0


def uruchom(program, skala, arg):
    """Runs one program (with --bez-uruchamiania, reads its last run); its medians
    {name: (real ms, cpu ms)} and the load at its start."""
    os.makedirs(arg.wyniki, exist_ok=True)
    wynik = os.path.join(arg.wyniki, f"{program}_{skala}.json")
    plikObciazenia = os.path.join(arg.wyniki, f"{program}_{skala}.load")
    if arg.bez_uruchamiania:
        try:
            with open(plikObciazenia) as f:
                obciazenie = f.read().strip()
        except OSError:
            obciazenie = "?"
    else:
        env = dict(os.environ, RPR_BENCH_SKALA=str(skala), RPR_BENCH_KOPIE=arg.kopie)
        env.setdefault("QT_QPA_PLATFORM", "offscreen")
        with open("/proc/loadavg") as f:
            obciazenie = f.read().split()[0]
        with open(plikObciazenia, "w") as f:
            f.write(obciazenie)
        cmd = [os.path.join(arg.build, "bin", program), f"--benchmark_repetitions={arg.powtorzenia}",
               "--benchmark_report_aggregates_only=true", "--benchmark_out_format=json",
               f"--benchmark_out={wynik}"]
        print(f"[{time.strftime('%H:%M:%S')}] {program} scale {skala}, load {obciazenie}", file=sys.stderr)
        with open(os.path.join(arg.wyniki, f"{program}_{skala}.log"), "w") as log:
            subprocess.run(cmd, env=env, stdout=log, stderr=subprocess.STDOUT, check=False)
    mediany = {}
    try:
        with open(wynik) as f:
            wszystkie = json.load(f)["benchmarks"]
            # One repetition gives no aggregates: its own times are the medians.
            jedna = not any(b.get("run_type") == "aggregate" for b in wszystkie)
            for b in wszystkie:
                if not jedna and b.get("aggregate_name") != "median":
                    continue
                skala_czasu = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
                # A first opening's CPU time is its child process's (the counter cpu_ms).
                cpu = b["cpu_ms"] if "cpu_ms" in b else b["cpu_time"] * skala_czasu
                mediany[b["run_name"]] = (b["real_time"] * skala_czasu, cpu, b)
    except (OSError, ValueError, KeyError):
        print(f"  no results from {program}", file=sys.stderr)
    return mediany, obciazenie


def prosta(punkty):
    """The intercept of the least-squares straight line through (scale, time) points."""
    if len(punkty) < 2:
        return None
    n = len(punkty)
    sx = sum(x for x, _ in punkty)
    sy = sum(y for _, y in punkty)
    sxx = sum(x * x for x, _ in punkty)
    sxy = sum(x * y for x, y in punkty)
    mian = n * sxx - sx * sx
    return None if mian == 0 else (sy * sxx - sx * sxy) / mian


def main():
    a = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    a.add_argument("--build", default="build")
    a.add_argument("--skale", default="0.25,1,2")
    a.add_argument("--powtorzenia", type=int, default=5)
    a.add_argument("--tylko", default="", help="programs without the rpr_bench_ prefix, comma-separated")
    a.add_argument("--kopie", default="/tmp/rpr_firmy")
    a.add_argument("--wyniki", default="bench-wyniki")
    a.add_argument("--bez-uruchamiania", action="store_true",
                   help="print the table of the runs already in --wyniki")
    arg = a.parse_args()
    skale = [float(s) if "." in s else int(s) for s in arg.skale.split(",")]
    programy = sorted({p for p, _, _ in PARY})
    if arg.tylko:
        chciane = {"rpr_bench_" + t for t in arg.tylko.split(",")}
        programy = [p for p in programy if p in chciane]

    wyniki = {}  # (program, scale) -> medians
    obciazenia = {}
    for skala in skale:
        for program in programy:
            wyniki[(program, skala)], obciazenia[(program, skala)] = uruchom(program, skala, arg)

    def czas(program, nazwa, skala):
        return wyniki.get((program, skala), {}).get(nazwa)

    print("| program | operation | scale | load | ours ms | reference ms | ratio | ours CPU ms | ref CPU ms | CPU ratio |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    ponad = []
    for program, nasz, ref in PARY:
        if program not in programy:
            continue
        punkty_n, punkty_r, najgorszy = [], [], 0.0
        for skala in skale:
            n, r = czas(program, nasz, skala), czas(program, ref, skala)
            if not n or not r:
                continue
            iloraz = n[0] / r[0] if r[0] else float("inf")
            iloraz_cpu = n[1] / r[1] if r[1] > 0.01 else float("nan")
            najgorszy = max(najgorszy, iloraz)
            punkty_n.append((skala, n[0]))
            punkty_r.append((skala, r[0]))
            print(f"| {program[10:]} | {nasz} | {skala} | {obciazenia[(program, skala)]} | {n[0]:.1f} | {r[0]:.1f} | "
                  f"{iloraz:.2f} | {n[1]:.1f} | {r[1]:.1f} | {iloraz_cpu:.2f} |")
        if najgorszy > 1.5:
            ponad.append((program, nasz, ref, najgorszy, prosta(punkty_n), prosta(punkty_r)))

    print("\nOver 1.5x the reference (fixed cost: the time at scale 0 of a straight line through the scales):\n")
    print("| program | operation | worst ratio | our fixed cost ms | reference's fixed cost ms |")
    print("|---|---|---|---|---|")
    for program, nasz, ref, najgorszy, sn, sr in ponad:
        f = lambda v: "—" if v is None else f"{v:.1f}"
        print(f"| {program[10:]} | {nasz} / {ref} | {najgorszy:.2f} | {f(sn)} | {f(sr)} |")

    cele = [c for c in CELE if c[0] in programy]
    if cele:
        print("\nTargets (ours against the reference, at most the ratio given):\n")
        print("| operation | reference | scale | ours ms | reference ms | ratio | target |")
        print("|---|---|---|---|---|---|---|")
        for skala in skale:
            for program, nasz, ref, cel in cele:
                n, r = czas(program, nasz, skala), czas(program, ref, skala)
                if n and r:
                    print(f"| {nasz} | {ref} | {skala} | {n[0]:.1f} | {r[0]:.1f} | {n[0] / r[0]:.2f} | ≤ {cel} |")
    if KROK[0] in programy:
        for skala in skale:
            n = czas(KROK[0], KROK[1], skala)
            if n and KROK[2] in n[2]:
                print(f"\n{KROK[1]} at scale {skala}: the event loop held at most {n[2][KROK[2]]:.1f} ms "
                      f"by one step (limit {KROK[3]:.0f} ms).")
    if RAZY_KASY[0] in programy:
        n = czas(RAZY_KASY[0], DRUKUJ, skale[-1])
        if n:
            print(f"\n{DRUKUJ} at scale {skale[-1]}: {n[0]:.1f} ms (limit {DRUKUJ_LIMIT_MS:.0f} ms).")

if __name__ == "__main__":
    main()
