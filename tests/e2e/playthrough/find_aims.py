#!/usr/bin/env python3
"""Finds a fight's aims for a playthrough script: from FROM on, the finger holds the attack stick
and turns it towards the boss every 0.1 s, with the skewer launcher taken from the cheat panel every
4 s. The places come from dumps of the same run, one second at a time (the run is deterministic,
so the aims of the seconds already found replay exactly). Stops when the boss falls; writes the
script's lines before FROM, the fight's lines up to the fall and prints the time of the fall.

  find_aims.py --daru build-rel/daru --assets DIR_WITH_CHEAT_PANEL --script base.txt \\
               --from 35.6 --until 120 --out fight.txt

The assets must have the cheat panel switched on (the launcher's "_m开启歪瓜" in Scenes/Boot.json).
"""
import argparse
import json
import math
import os
import subprocess
import tempfile

STICK = (421, 124)    # the attack stick's centre on the 540x960 screen
SKEWERS = (67, 629)   # the cheat panel's skewer-launcher button


def stamp(t):
    return '%.3f' % t


def click(t, at):
    return ['%s mouse move %d %d' % (stamp(t), *at), '%s mouse down' % stamp(t + 0.02), '%s mouse up' % stamp(t + 0.05)]


def place(dump, name):
    for o in dump['objects']:
        if o['name'] == name:
            return o
    return None


def main():
    a = argparse.ArgumentParser()
    a.add_argument('--daru', required=True)
    a.add_argument('--assets', required=True)
    a.add_argument('--script', required=True)
    a.add_argument('--from', dest='start', type=float, required=True)
    a.add_argument('--until', type=float, required=True)
    a.add_argument('--out', required=True)
    a.add_argument('--seed', default='1')
    o = a.parse_args()
    base = [l for l in open(o.script).read().split('\n') if l.strip() and not l.startswith('#')]
    base = [l for l in base if float(l.split()[0]) < o.start]
    work = tempfile.mkdtemp(prefix='find-aims-')
    grants = []
    t = o.start - 0.4
    while t < o.until:
        grants += click(t, SKEWERS)
        t += 4.0
    fight = ['%s touch down 3 %d %d' % (stamp(o.start), *STICK)]
    fell = None
    at = o.start
    while at < o.until and fell is None:
        times = [at + 0.1 * i for i in range(10)]
        dumps = ['%s dump d%d.json' % (stamp(t), i) for i, t in enumerate(times)]  # beside the script
        with open(work + '/s.txt', 'w') as f:
            f.write('\n'.join(base + grants + fight + dumps) + '\n')
        subprocess.run([o.daru, '--headless', '--seconds', stamp(at + 1.0), '--seed', o.seed, '--assets', o.assets,
                        '--prefs', work + '/p.json', '--input', work + '/s.txt', '--trace', work + '/t.jsonl'],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        for line in open(work + '/t.jsonl'):
            if 'BOSS_死亡_SFX' in line:
                fell = json.loads(line)['t']
        life = None
        for i, t in enumerate(times):
            if fell is not None and t > fell:
                break
            d = json.load(open('%s/d%d.json' % (work, i)))
            p, b = place(d, 'Player'), place(d, 'Enemy_Boss')
            if not p or not b:
                continue
            life = next((c['_mCurr血量'] for c in b['components'] if c['type'] == 'Enemy_Boss'), life)
            dx = b['position'][0] - p['position'][0]
            dy = (b['position'][1] + 1.0) - (p['position'][1] + 0.8)  # body to body
            r = math.hypot(dx, dy) or 1.0
            fight.append('%s touch move 3 %d %d' % (stamp(t), STICK[0] + round(150 * dx / r), STICK[1] + round(150 * dy / r)))
        print('%.1f s: boss life %s' % (at, life), flush=True)
        at += 1.0
    if fell is None:
        raise SystemExit('the boss is still standing at %.1f s' % o.until)
    grants = [l for i, l in enumerate(grants) if float(grants[i - i % 3].split()[0]) < fell - 0.1]
    lines = sorted(base + grants + fight, key=lambda l: float(l.split()[0]))
    with open(o.out, 'w') as f:
        f.write('\n'.join(lines) + '\n')
    print('the boss falls at %.2f s' % fell)


if __name__ == '__main__':
    main()
