#!/usr/bin/env python3
"""Finds a fight's aims for a playthrough script and writes the script again around them.

From FROM on (default: the script's last `touch down 3` line) the finger holds the attack stick and turns
it towards the boss every 0.1 s, with the skewer launcher taken from the cheat panel every 4 s. The
places come from dumps of the same run, one second at a time (the run is deterministic, so the aims
of the seconds already found replay exactly). The fight ends when the boss falls. With --shield
the cheat panel's shield is taken every 5 s too, so the Daru outlasts a long fight. The first
launcher is taken 0.4 s before FROM: the cheat panel must show by then.

The script is written again: its lines before FROM as they are; the fight (the stick's moves and
the launcher's clicks, found anew) merged with the script's own other lines up to the fall (a V
tap, a screenshot); then its block after the line `# After the fall (+D):`, whose first timed line
is moved to D seconds after the fall. Lines of that block after its first use relative stamps
(`+0.5 ...`), so the whole block moves with the fall.

  find_aims.py --daru build-rel/daru --script tests/e2e/playthrough/ending2.txt [--out FILE]

The run uses a copy of the source tree's assets with the cheat panel switched on (the launcher's
"_m开启歪瓜" in Scenes/Boot.json), or --assets DIR, which must have it on.
"""
import argparse
import json
import math
import os
import re
import shutil
import subprocess
import tempfile

STICK = (430, 110)    # the attack stick's centre on the 540x960 screen
SKEWERS = (67, 629)   # the cheat panel's skewer-launcher button
SHIELD = (180, 574)   # the cheat panel's shield button
HERE = os.path.dirname(os.path.abspath(__file__))
AFTER = re.compile(r'^# After the fall \(\+([0-9.]+)\)')


def stamp(t):
    return '%.3f' % t


def when(line):
    return float(line.split()[0])


def timed(line):
    return bool(line.strip()) and not line.startswith('#') and not line.startswith('+')


def click(t, at):
    return ['%s mouse move %d %d' % (stamp(t), *at), '%s mouse down' % stamp(t + 0.02), '%s mouse up' % stamp(t + 0.05)]


def place(dump, name):
    for o in dump['objects']:
        if o['name'] == name:
            return o
    return None


def cheat_assets(work):
    """A copy of the source tree's assets with the cheat panel switched on."""
    to = os.path.join(work, 'assets')
    shutil.copytree(os.path.join(HERE, '..', '..', '..', 'assets'), to)
    boot = os.path.join(to, 'Scenes', 'Boot.json')
    scene = json.load(open(boot, encoding='utf-8'))
    for o in scene['objects']:
        for c in o.get('components', []):
            if c.get('type') == 'Launcher':
                c['_m开启歪瓜'] = True
    json.dump(scene, open(boot, 'w', encoding='utf-8'), ensure_ascii=False)
    return to


def launcher_clicks(lines):
    """Indexes of the cheat panel's clicks among `lines` (the launcher's and the shield's): each move
    to the button with the mouse's down and up that follow it (other lines may stand between)."""
    out, pending = set(), None
    for i, l in enumerate(lines):
        if not timed(l):
            continue
        f = l.split()
        if f[1:3] == ['mouse', 'move']:
            pending = [i] if tuple(int(v) for v in f[3:5]) in (SKEWERS, SHIELD) else None
            if pending:
                out.add(i)
        elif pending and f[1:] in (['mouse', 'down'], ['mouse', 'up']):
            out.add(i)
            if f[2] == 'up':
                pending = None
    return out


def stick_line(line):
    f = line.split()
    return f[1] == 'touch' and f[2] in ('down', 'move') and f[3] == '3'


def main():
    a = argparse.ArgumentParser()
    a.add_argument('--daru', required=True)
    a.add_argument('--assets')
    a.add_argument('--script', required=True)
    a.add_argument('--out')
    a.add_argument('--from', dest='start', type=float)
    a.add_argument('--until', type=float, default=180)
    a.add_argument('--seed', default='1')
    a.add_argument('--shield', action='store_true')
    o = a.parse_args()
    o.daru = os.path.abspath(o.daru)
    text = open(o.script, encoding='utf-8').read().rstrip('\n').split('\n')
    cut = next((i for i, l in enumerate(text) if AFTER.match(l)), len(text))
    head, tail = text[:cut], text[cut:]
    delay = float(AFTER.match(tail[0]).group(1)) if tail else 0.0
    if o.start is None:
        o.start = [when(l) for l in head if timed(l) and l.split()[1:4] == ['touch', 'down', '3']][-1]
    clicks = launcher_clicks(head)
    keep = [l for i, l in enumerate(head) if i not in clicks]
    before = [l for l in keep if not timed(l) or when(l) < o.start]
    # The fight's own lines are found anew; the script's other lines in it stay (a V tap, a screenshot).
    during = [l for l in keep if timed(l) and when(l) >= o.start and not stick_line(l)]
    base = [l for l in before if timed(l)]

    work = tempfile.mkdtemp(prefix='find-aims-')
    assets = o.assets or cheat_assets(work)
    grants = []
    t = o.start - 0.4
    while t < o.until:
        grants += click(t, SKEWERS)
        t += 4.0
    t = o.start - 0.2
    while o.shield and t < o.until:
        grants += click(t, SHIELD)
        t += 5.0
    fight = ['%s touch down 3 %d %d' % (stamp(o.start), *STICK)]
    fell = None
    at = o.start
    while at < o.until and fell is None:
        times = [at + 0.1 * i for i in range(10)]
        dumps = ['%s dump d%d.json' % (stamp(t), i) for i, t in enumerate(times)]  # beside the script
        with open(work + '/s.txt', 'w', encoding='utf-8') as f:
            f.write('\n'.join(base + grants + fight + [l for l in during if 'screenshot' not in l and 'dump' not in l]
                              + dumps) + '\n')
        subprocess.run([o.daru, '--headless', '--seconds', stamp(at + 1.0), '--seed', o.seed, '--assets', assets,
                        '--prefs', work + '/p.json', '--input', work + '/s.txt', '--trace', work + '/t.jsonl'],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, cwd=work)
        for line in open(work + '/t.jsonl', encoding='utf-8'):
            if 'BOSS_死亡_SFX' in line:
                fell = json.loads(line)['t']
        life = None
        for i, t in enumerate(times):
            if fell is not None and t > fell:
                break
            d = json.load(open('%s/d%d.json' % (work, i), encoding='utf-8'))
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
    if not os.environ.get('FIND_AIMS_KEEP'):
        shutil.rmtree(work, ignore_errors=True)
    if fell is None:
        raise SystemExit('the boss is still standing at %.1f s' % o.until)
    grants = [l for i, l in enumerate(grants) if when(grants[i - i % 3]) < fell - 0.1]  # whole clicks
    fight = [l for l in fight if when(l) <= fell]  # the last second's aims run past the fall
    middle = sorted(grants + fight + [l for l in during if when(l) < fell], key=when)
    out = list(before) + middle
    moved = False
    for l in tail:
        if not moved and timed(l):
            l = stamp(fell + delay) + ' ' + l.split(' ', 1)[1]
            moved = True
        out.append(l)
    with open(o.out or o.script, 'w', encoding='utf-8') as f:
        f.write('\n'.join(out) + '\n')
    print('the boss falls at %.2f s' % fell)


if __name__ == '__main__':
    main()
