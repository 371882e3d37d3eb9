#!/usr/bin/env python3
"""Writes the seed corpora of the URL fuzz targets from the shared URL test data.

Usage: make_corpus.py DATA_DIR   (the folder of urltestdata.json and toascii.json)
Each seed is named after the SHA-1 of its bytes, as libFuzzer names its finds.
"""
import hashlib
import json
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
MAX_PARSE_SEEDS = 140


def utf8(text):
    # The data holds a few lone surrogates; they have no UTF-8 form.
    return text.encode("utf-8", "surrogatepass")


def write(target, seeds):
    folder = HERE / "corpus" / target
    folder.mkdir(parents=True, exist_ok=True)
    for old in folder.iterdir():
        old.unlink()
    for seed in seeds:
        (folder / hashlib.sha1(seed).hexdigest()).write_bytes(seed)


def main():
    data = pathlib.Path(sys.argv[1])
    cases = [c for c in json.loads((data / "urltestdata.json").read_text()) if isinstance(c, dict)]
    parse_seeds = []
    for case in cases:
        seed = utf8(case["input"])
        if case["base"] is not None:
            seed += b"\xff" + utf8(case["base"])
        parse_seeds.append(seed)
    # An even spread over the file keeps every section of the data represented.
    count = min(MAX_PARSE_SEEDS, len(parse_seeds))
    picked = [parse_seeds[i * len(parse_seeds) // count] for i in range(count)]
    # Inputs the fuzzer once found, kept so that every run tries them again.
    picked += [b"http://../C|\n/\xfffile://hostfAile", b"http://../C|\n/?\xfffile://hostfAile"]
    write("fuzz_url_parse", sorted(set(picked)))

    queries = {utf8(c["search"][1:]) for c in cases if c.get("search")}
    queries |= {b"code=abc123", b"state=x&code=a%20b+c", b"code=a%2Bb%7E", b"code=&code=z", b"code",
                b"x=1;code=2", b"a=%zz%4&b=%", b"a=%C3x&b=%ED%A0%80", b"&&a=b=c&"}
    write("fuzz_form_urlencoded", sorted(queries))

    domains = [utf8(c["input"]) for c in json.loads((data / "toascii.json").read_text()) if isinstance(c, dict)]
    write("fuzz_domain_to_ascii", sorted(set(domains)))


if __name__ == "__main__":
    main()
