#!/usr/bin/env python3
"""Holds every source file under src/ to the libraries its own library links.

Reads the rules CMake writes (one line per library: its files, the libraries it links directly and
those it reaches through them). A file may include headers of its own library and of libraries it
reaches; any other header of src/, or one that belongs to no library, is an arrow the build does not
declare. The direct links must form no cycle. Prints the graph of direct links.
"""
import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def read_rules(path):
    libraries = {}
    for line in Path(path).read_text().splitlines():
        if not line.strip():
            continue
        target, files, direct, reached = line.split('|')
        split = lambda text: [item for item in text.split(',') if item]
        libraries[target] = {'files': split(files), 'direct': split(direct), 'reached': set(split(reached))}
    return libraries


def cycles(libraries):
    found, state = [], {}

    def visit(target, path):
        state[target] = 'open'
        for link in libraries[target]['direct']:
            if state.get(link) == 'open':
                found.append(path[path.index(link):] + [link] if link in path else [target, link])
            elif link not in state:
                visit(link, path + [link])
        state[target] = 'done'

    for target in libraries:
        if target not in state:
            visit(target, [target])
    return found


def main(rules_file, source_dir):
    libraries = read_rules(rules_file)
    owner = {file: target for target, library in libraries.items() for file in library['files']}
    folders = {path.name for path in Path(source_dir).iterdir() if path.is_dir()}
    problems = []
    for target, library in sorted(libraries.items()):
        for file in library['files']:
            text = (Path(source_dir) / file).read_text(encoding='utf-8')
            for header in INCLUDE.findall(text):
                if header.split('/')[0] not in folders:
                    continue
                holder = owner.get(header)
                if holder is None:
                    problems.append(f'{file}: "{header}" belongs to no library')
                elif holder != target and holder not in library['reached']:
                    problems.append(f'{file} ({target}): "{header}" is in {holder}, which {target} does not link')
    for cycle in cycles(libraries):
        problems.append('cycle: ' + ' -> '.join(cycle))
    for target, library in sorted(libraries.items()):
        print(f'{target} -> {", ".join(sorted(library["direct"])) or "-"}')
    for problem in problems:
        print('NOT ALLOWED: ' + problem)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1], sys.argv[2]))
