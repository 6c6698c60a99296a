"""Fenced code blocks of a Markdown file, with where they start and their info string."""

import re
from dataclasses import dataclass
from pathlib import Path
from typing import List

FENCE = re.compile(r"^(`{3,})(.*)$")
CLOSING_FENCE = re.compile(r"^(`{3,})\s*$")


@dataclass
class Block:
    path: Path
    first_line: int  # 1-based number of the first line inside the fence
    info: List[str]  # the words after the opening backticks
    lines: List[str]


def fenced_blocks(path: Path) -> List[Block]:
    """Every fenced block that starts at the beginning of a line; an unclosed fence is an error."""
    blocks: List[Block] = []
    lines = path.read_text(encoding="utf-8").split("\n")
    index = 0
    while index < len(lines):
        opening = FENCE.match(lines[index])
        index += 1
        if not opening:
            continue
        fence, info = opening.group(1), opening.group(2).split()
        start = index
        while index < len(lines) and not _closes(lines[index], fence):
            index += 1
        if index == len(lines):
            raise ValueError(f"{path}:{start}: code block is not closed")
        blocks.append(Block(path, start + 1, info, lines[start:index]))
        index += 1
    return blocks


def _closes(line: str, fence: str) -> bool:
    closing = CLOSING_FENCE.match(line)
    return bool(closing) and len(closing.group(1)) >= len(fence)
