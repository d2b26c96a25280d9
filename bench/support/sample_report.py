#!/usr/bin/env python3
"""Shares of CPU time per function from the stacks bench/support/sampler.h wrote.

usage: sample_report.py SAMPLES [--label TEXT] [--top N]

  --label TEXT  only the timed loops whose label contains TEXT
                (labels are the benchmark names, e.g. enemies:5000/tuned:1)
  --top N       rows per table (default 40)

Inclusive: share of samples with the function anywhere on the stack
(inlined frames count as functions of their own). Self: share of samples
taken inside the compiled function (the outermost function of the inlined
chain at the interrupted instruction). Names come from addr2line, so the
program should be built with -g.
"""
import argparse
import collections
import re
import subprocess


def read(path, label):
    runs = []  # (label, maps, stacks)
    for line in open(path):
        if line.startswith('L '):
            runs.append((line[2:].strip(), [], []))
        elif not runs:
            continue
        elif line.startswith('M '):
            parts = line[2:].split()
            if len(parts) >= 6:
                lo, hi = (int(x, 16) for x in parts[0].split('-'))
                runs[-1][1].append((lo, hi, int(parts[2], 16), parts[1], parts[5]))
        elif line.startswith('S'):
            runs[-1][2].append([int(x, 16) for x in line.split()[1:]])
    return [r for r in runs if label is None or label in r[0]]


def locator(maps):
    base = {}
    for lo, _, offset, _, name in maps:
        if offset == 0 and (name not in base or lo < base[name]):
            base[name] = lo
    code = [(lo, hi, name) for lo, hi, _, perms, name in maps if 'x' in perms]

    def locate(address):
        for lo, hi, name in code:
            if lo <= address < hi:
                return name, address - base.get(name, lo)
        return None, None

    return locate


def symbolize(wanted):
    names = {}
    for obj, offsets in wanted.items():
        offsets = sorted(offsets)
        for start in range(0, len(offsets), 2000):
            batch = offsets[start:start + 2000]
            out = subprocess.run(['addr2line', '-f', '-C', '-i', '-a', '-e', obj] + [hex(o) for o in batch],
                                 capture_output=True, text=True).stdout.split('\n')
            current, chain = None, []
            for line in out + ['0x0']:
                if line.startswith('0x'):
                    if current is not None:
                        names[(obj, current)] = chain or ['?' + obj.split('/')[-1]]
                    current, chain = int(line, 16), []
                elif line and not re.match(r'^(\S+|\?\?):(\d+|\?)', line):
                    chain.append(re.sub(r'\(.*', '', line).strip()[:100])
    return names


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('samples')
    parser.add_argument('--label')
    parser.add_argument('--top', type=int, default=40)
    args = parser.parse_args()
    runs = read(args.samples, args.label)
    located = []
    wanted = collections.defaultdict(set)
    for _, maps, stacks in runs:
        locate = locator(maps)
        for stack in stacks:
            frames = []
            for depth, address in enumerate(stack):
                # Return addresses point past the call: step back into it.
                obj, offset = locate(address - (1 if depth else 0))
                frames.append((obj, offset))
                if obj:
                    wanted[obj].add(offset)
            located.append(frames)
    names = symbolize(wanted)
    inclusive, self_share = collections.Counter(), collections.Counter()
    for frames in located:
        chains = [names.get(f, ['?']) if f[0] else ['?'] for f in frames]
        # addr2line lists the inlined chain innermost first.
        if chains:
            self_share[chains[0][-1]] += 1
        for name in {n for chain in chains for n in chain if n}:
            inclusive[name] += 1
    total = len(located)
    print('runs %d, samples %d' % (len(runs), total))
    if not total:
        return
    print('--- inclusive')
    for name, n in inclusive.most_common(args.top):
        print('%5.1f%%  %s' % (100.0 * n / total, name))
    print('--- self')
    for name, n in self_share.most_common(args.top):
        print('%5.1f%%  %s' % (100.0 * n / total, name))


if __name__ == '__main__':
    main()
