#!/usr/bin/python3
"""Turns the bot runs of scripts/balance into report.md and balance.png.

Usage: balance_report.py OUT_DIR SEEDS ATTEMPTS. Reads OUT_DIR/runs/{merge,nomerge}-SEED.txt, the
per-attempt lines of `mergefront --autoplay`. Exit 1 when a balance target is missed.
"""
import re
import statistics
import sys
from pathlib import Path

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

LEVELS = 8
BOTS = ("merge", "nomerge")
ATTEMPT = re.compile(
    r"^level (\d+) \(([^)]*)\): (won in|lost after) ([\d.]+) s game time, (\d+) enemies defeated, "
    r"coins (\d+), earned (-?\d+), attempt (\d+)$"
)
BOT = re.compile(r"^bot: seed (\d+), reaction (\d+) frames, aim error ([\d.]+)% of a card, "
                 r"hesitation ([\d.]+)%, pauses (\d+) frames$")


def read_run(path):
    """The attempts of one campaign, in order, and the player the seed drew."""
    attempts, persona = [], None
    for line in path.read_text().splitlines():
        m = ATTEMPT.match(line)
        if m:
            attempts.append({
                "level": int(m[1]), "name": m[2], "won": m[3] == "won in", "time": float(m[4]),
                "enemies": int(m[5]), "earned": int(m[7]), "attempt": int(m[8]),
            })
        m = BOT.match(line)
        if m:
            persona = {"reaction": int(m[2]), "aim": float(m[3]), "hesitation": float(m[4])}
    return attempts, persona


def mean(values):
    return statistics.fmean(values) if values else float("nan")


def fmt(value, digits=1):
    return "–" if value != value else f"{value:.{digits}f}"


class Level:
    """One level as one bot met it over all seeds."""

    def __init__(self):
        self.reached = 0        # seeds that played it at least once
        self.first_try = 0      # seeds that won it at the first attempt
        self.won = 0            # seeds that won it at all
        self.attempts = []      # attempts to win, per seed that won it
        self.effort = []        # game time spent on it until won, lost attempts included
        self.win_time = []      # game time of the winning attempt
        self.enemies = []       # enemies defeated in the winning attempt
        self.coins = []         # coins earned on it until won, lost attempts included


def summarise(runs):
    levels = {n: Level() for n in range(1, LEVELS + 1)}
    names = {}
    for attempts, _ in runs:
        by_level = {}
        for a in attempts:
            names.setdefault(a["level"], a["name"])
            by_level.setdefault(a["level"], []).append(a)
        for n, tries in by_level.items():
            if n not in levels:
                continue
            lv = levels[n]
            lv.reached += 1
            # The first visit only: a finished campaign starts again at level 1.
            visit = []
            for a in tries:
                visit.append(a)
                if a["won"]:
                    break
            if visit[0]["won"]:
                lv.first_try += 1
            if visit[-1]["won"]:
                lv.won += 1
                lv.attempts.append(len(visit))
                lv.effort.append(sum(a["time"] for a in visit))
                lv.win_time.append(visit[-1]["time"])
                lv.enemies.append(visit[-1]["enemies"])
                lv.coins.append(sum(a["earned"] for a in visit))
    return levels, names


def finished(attempts):
    return sum(1 for a in attempts if a["won"]) >= LEVELS


def main():
    out, seeds, budget = Path(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
    runs = {bot: [read_run(out / "runs" / f"{bot}-{s}.txt") for s in range(1, seeds + 1)] for bot in BOTS}
    for bot in BOTS:
        for seed, (attempts, _) in enumerate(runs[bot], start=1):
            if not attempts:
                print(f"balance: {out / 'runs' / f'{bot}-{seed}.txt'}: no level attempt lines", file=sys.stderr)
                return 2
    summary = {bot: summarise(runs[bot]) for bot in BOTS}
    names = {**summary["nomerge"][1], **summary["merge"][1]}
    merge_levels = summary["merge"][0]
    nomerge_levels = summary["nomerge"][0]

    merge_total = [len(a) for a, _ in runs["merge"]]
    merge_done = sum(1 for a, _ in runs["merge"] if finished(a))
    nomerge_done = sum(1 for a, _ in runs["nomerge"] if finished(a))
    distinct = len({tuple((a["level"], a["won"], a["time"], a["enemies"]) for a in att)
                    for att, _ in runs["merge"]})
    effort = [mean(merge_levels[n].effort) for n in range(1, LEVELS + 1)]
    first = {bot: [summary[bot][0][n].first_try / max(summary[bot][0][n].reached, 1)
                   for n in range(1, LEVELS + 1)] for bot in BOTS}

    targets = [
        (f"the merge bot finishes the campaign within {budget} attempts for every seed",
         merge_done == seeds, f"{merge_done} of {seeds} seeds; attempts {min(merge_total)} to {max(merge_total)}"),
        ("the merge bot wins level 1 at the first try every time",
         merge_levels[1].first_try == seeds, f"{merge_levels[1].first_try} of {seeds}"),
        ("the non-merging bot finishes for no seed", nomerge_done == 0, f"{nomerge_done} of {seeds} seeds"),
        ("difficulty rises: the merge bot's game time to win (lost attempts included) grows level by level",
         all(b > a for a, b in zip(effort, effort[1:])), " < ".join(fmt(e, 0) for e in effort) + " s"),
        # The merging bot wins the early levels nearly always: there one seed more or less is noise, and
        # its losses are counted in the game time above.
        ("difficulty rises: the non-merging bot's first-try win rate never grows from a level to the next",
         all(b <= a for a, b in zip(first["nomerge"], first["nomerge"][1:])),
         " ".join(f"{r:.0%}" for r in first["nomerge"]) + " (merging bot: " +
         " ".join(f"{r:.0%}" for r in first["merge"]) + ")"),
        ("different seeds play different games", distinct == seeds, f"{distinct} different merge campaigns"),
    ]

    lines = [
        "# Balance report",
        "",
        f"Both bots played the campaign headless for seeds 1 to {seeds}, at most {budget} level attempts each "
        "(`scripts/balance`). Each seed is a different player: its reaction time, aim and hesitation.",
        "",
        "## Targets",
        "",
        "| target | met | measured |",
        "|---|---|---|",
    ]
    lines += [f"| {t} | {'yes' if ok else '**no**'} | {m} |" for t, ok, m in targets]
    for bot, title in (("merge", "Merging bot"), ("nomerge", "Non-merging bot")):
        levels = summary[bot][0]
        done = merge_done if bot == "merge" else nomerge_done
        lines += [
            "",
            f"## {title} (`--autoplay={bot}`): finished {done} of {seeds} campaigns",
            "",
            "| level | reached | first-try win | won | attempts to win (mean / max) | game time to win, s "
            "(retries included) | winning attempt, s | enemies defeated | coins earned |",
            "|---|---|---|---|---|---|---|---|---|",
        ]
        for n in range(1, LEVELS + 1):
            lv = levels[n]
            rate = f"{lv.first_try / lv.reached:.0%}" if lv.reached else "–"
            worst = str(max(lv.attempts)) if lv.attempts else "–"
            lines.append(
                f"| {n} {names.get(n, '')} | {lv.reached} | {rate} | {lv.won} | {fmt(mean(lv.attempts), 2)} / {worst} "
                f"| {fmt(mean(lv.effort))} | {fmt(mean(lv.win_time))} | {fmt(mean(lv.enemies))} "
                f"| {fmt(mean(lv.coins), 0)} |")
    stuck = {}
    for attempts, _ in runs["nomerge"]:
        if attempts and not finished(attempts):
            last = attempts[-1]["level"]
            stuck[last] = stuck.get(last, 0) + 1
    if stuck:
        lines += ["", "The non-merging bot ran out of attempts at: " +
                  ", ".join(f"level {n} ({c} seeds)" for n, c in sorted(stuck.items())) + "."]
    personas = [p for _, p in runs["merge"] if p]
    if personas:
        lines += ["", "Players drawn: reaction {}–{} frames, aim error {:.0f}–{:.0f}% of a card, hesitation "
                  "{:.0f}–{:.0f}%.".format(min(p["reaction"] for p in personas), max(p["reaction"] for p in personas),
                                           min(p["aim"] for p in personas), max(p["aim"] for p in personas),
                                           min(p["hesitation"] for p in personas),
                                           max(p["hesitation"] for p in personas))]
    (out / "report.md").write_text("\n".join(lines) + "\n")

    chart(out / "balance.png", summary, names, runs, seeds, budget)
    missed = [t for t, ok, _ in targets if not ok]
    for t, ok, m in targets:
        print(f"balance: {'met   ' if ok else 'MISSED'} {t}: {m}")
    print(f"balance: wrote {out / 'report.md'} and {out / 'balance.png'}")
    return 1 if missed else 0


def chart(path, summary, names, runs, seeds, budget):
    x = list(range(1, LEVELS + 1))
    labels = [f"{n}\n{names.get(n, '').split('/')[-1]}" for n in x]
    colours = {"merge": "#2ec4b6", "nomerge": "#ff5499"}
    titles = {"merge": "merging bot", "nomerge": "non-merging bot"}
    fig, ax = plt.subplots(2, 2, figsize=(13, 9))
    fig.suptitle(f"Balance over {seeds} seeds (one player per seed)", fontsize=15, weight="bold")

    a = ax[0][0]
    width = 0.38
    for i, bot in enumerate(("merge", "nomerge")):
        levels = summary[bot][0]
        rates = [100 * levels[n].first_try / seeds for n in x]
        bars = a.bar([n + (i - 0.5) * width for n in x], rates, width, color=colours[bot], label=titles[bot])
        for bar, rate in zip(bars, rates):
            a.text(bar.get_x() + bar.get_width() / 2, rate + 1.5, f"{rate:.0f}", ha="center", fontsize=8)
    a.set_title("Won at the first try (% of seeds)")
    a.set_ylim(0, 112)
    a.set_xticks(x, labels, fontsize=8)
    a.legend(loc="lower left")

    a = ax[0][1]
    levels = summary["merge"][0]
    data = [levels[n].effort or [0] for n in x]
    a.boxplot(data, positions=x, widths=0.5, patch_artist=True,
              boxprops={"facecolor": colours["merge"], "alpha": 0.6}, medianprops={"color": "black"})
    a.set_title("Merging bot: game time to win a level, retries included (s)")
    a.set_xticks(x, labels, fontsize=8)

    a = ax[1][0]
    enemies = [mean(levels[n].enemies) for n in x]
    coins = [mean(levels[n].coins) for n in x]
    a.bar(x, enemies, 0.6, color="#6c7a89", label="enemies defeated (winning attempt)")
    a.set_ylabel("enemies")
    a.set_xticks(x, labels, fontsize=8)
    a2 = a.twinx()
    a2.plot(x, coins, "o-", color="#e6a817", lw=2, label="coins earned")
    a2.set_ylabel("coins")
    a.set_title("Merging bot: enemies and coins per level")
    handles = a.get_legend_handles_labels()
    handles2 = a2.get_legend_handles_labels()
    a.legend(handles[0] + handles2[0], handles[1] + handles2[1], loc="upper left")

    a = ax[1][1]
    totals = {bot: [len(att) if finished(att) else budget + 1 for att, _ in runs[bot]] for bot in ("merge", "nomerge")}
    bins = [b + 0.5 for b in range(LEVELS - 1, budget + 2)]
    for bot in ("merge", "nomerge"):
        a.hist(totals[bot], bins=bins, color=colours[bot], alpha=0.75, label=titles[bot])
    a.axvline(budget + 0.5, color="black", ls="--")
    a.text(budget + 0.6, a.get_ylim()[1] * 0.9, "not finished", fontsize=9)
    a.set_title(f"Attempts to finish the campaign (budget {budget})")
    a.set_xlabel("attempts")
    a.set_ylabel("seeds")
    a.legend(loc="upper center")

    fig.tight_layout(rect=(0, 0, 1, 0.96))
    fig.savefig(path, dpi=90)


if __name__ == "__main__":
    sys.exit(main())
