#!/usr/bin/env python3
"""Fills the fuzz corpora with seeds: the shipped content and the test content (scenes,
templates, materials, clips, animators; the first byte of a content seed picks its kind), the
level records of the environment templates, and the hand-written seeds under fuzz/seeds/."""
import json
import pathlib
import shutil
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
KINDS = ["scenes", "templates", "materials", "anims", "animators"]


def records(node):
    """The array_start_pos fields anywhere in a template's object tree."""
    for c in node.get("components", []):
        if c.get("type") == "array_start_pos":
            yield c.get("fields", {})
    for child in node.get("children", []):
        yield from records(child)


def main(corpus):
    corpus = pathlib.Path(corpus)
    hand = sorted(d.name for d in (ROOT / "fuzz" / "seeds").iterdir() if d.is_dir())
    for name in ["content", "level_record", "language_file"] + hand:
        (corpus / name).mkdir(parents=True, exist_ok=True)
    count = 0
    for base in [ROOT / "content", ROOT / "tests" / "content"]:
        for kind, folder in enumerate(KINDS):
            for f in sorted((base / folder).glob("**/*.json")):
                data = f.read_bytes()
                seed = corpus / "content" / f"{base.parent.name}_{folder}_{f.stem}.seed"
                seed.write_bytes(bytes([kind]) + data)
                count += 1
                if folder == "templates":
                    try:
                        doc = json.loads(data)
                    except ValueError:
                        continue
                    for i, r in enumerate(records(doc.get("root", {}))):
                        out = corpus / "level_record" / f"{base.parent.name}_{f.stem}_{i}.json"
                        out.write_text(json.dumps(r))
                        count += 1
    for f in sorted((ROOT / "content" / "lang").glob("*.xml")):
        shutil.copyfile(f, corpus / "language_file" / f.name)
        count += 1
    for name in hand:
        for f in sorted((ROOT / "fuzz" / "seeds" / name).iterdir()):
            shutil.copyfile(f, corpus / name / f.name)
            count += 1
    print(f"fuzz seeds: {count} files in {corpus}")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else str(ROOT / "build" / "fuzz" / "corpus"))
