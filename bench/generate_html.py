#!/usr/bin/env python3
"""Writes a large, realistic HTML file for the conversion benchmarks.

CR LF lines; a mix of tags with quoted attributes, text, indentation, comments, blank lines,
and pre, style and script blocks (with backslashes and quotes). Deterministic for a size.
usage: generate_html.py OUTPUT MEGABYTES
"""
import random
import sys

WORDS = ("lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor "
         "incididunt ut labore et dolore magna aliqua velorith page site \"quoted\" C:\\path "
         "menu header footer article section").split()


def sentence(rng, n):
    return " ".join(rng.choice(WORDS) for _ in range(n))


def block(rng):
    kind = rng.random()
    ind = "  " * rng.randint(0, 4)
    if kind < 0.45:
        return [f'{ind}<p class="text-{rng.randint(1, 9)}">{sentence(rng, rng.randint(5, 14))}</p>']
    if kind < 0.60:
        return [f'{ind}<a href="/docs/page{rng.randint(1, 999)}.html" title="{sentence(rng, 3)}">'
                f'{sentence(rng, 3)}</a>   <b>{sentence(rng, 2)}</b>   {sentence(rng, 4)}']
    if kind < 0.70:
        return [f"{ind}<!-- {sentence(rng, rng.randint(2, 8))} -->"]
    if kind < 0.80:
        return ["", "", f"{ind}<div id=\"d{rng.randint(1, 99999)}\">", "", f"{ind}</div>"]
    if kind < 0.85:
        return [f"{ind}<pre>", f"   {sentence(rng, 6)}\t{sentence(rng, 2)}",
                f"      <!-- in pre --> {sentence(rng, 3)}", "</pre>"]
    if kind < 0.92:
        return [f'{ind}<script type="text/javascript">',
                f'  var s = "{sentence(rng, 4)}\\n"; // <!-- not a comment -->',
                "  if (a < b && c > d) { x = 'y'; }", "</script>"]
    return [f'{ind}<style type="text/css">', f"  .c{rng.randint(1, 99)} {{ margin: 0 auto; }}",
            "  /* <!-- keep --> */", "</style>"]


def main():
    out_path, megabytes = sys.argv[1], float(sys.argv[2])
    target = int(megabytes * 1024 * 1024)
    rng = random.Random(20261212)
    # Build a pool of distinct chunks once, then cycle through it: fast and still varied.
    pool = []
    for _ in range(2000):
        lines = []
        for _ in range(20):
            lines.extend(block(rng))
        pool.append(("\r\n".join(lines) + "\r\n").encode())
    written = 0
    with open(out_path, "wb") as out:
        out.write(b"<!DOCTYPE html>\r\n<html>\r\n<body>\r\n")
        i = 0
        while written < target:
            chunk = pool[i % len(pool)]
            out.write(chunk)
            written += len(chunk)
            i += 1
        out.write(b"</body>\r\n</html>\r\n")


if __name__ == "__main__":
    main()
