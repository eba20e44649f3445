#!/usr/bin/env python3
"""Reads a saved .orbox or .orproj file with Python's json module and checks its layout.

Usage: check_model_file.py FILE EXPECTED
EXPECTED is a JSON text: {"type": "orbox" or "orproj", "keys": {key: kind, ...},
"models": [{key: value, ...}, ...]} naming every key a model object has with its kind
("number", "integer", "bool" or "string") and holding, per model, the values some keys must have. Exit code 0 when everything holds.
"""
import json
import re
import sys

NUMBER, INTEGER, BOOL, STRING = "number", "integer", "bool", "string"
# The keys of a model object and their kinds; the test hands them over from the model's field table.
KEYS = {}
TYPE_FLAGS = {"sealed": (False, False), "vented": (True, False), "ib": (False, True),
              "bandpass4": (True, False), "bandpass6": (True, False)}


def fail(message):
    print(message)
    sys.exit(1)


def check_kind(key, value):
    kind = KEYS[key]
    if kind == BOOL:
        return isinstance(value, bool)
    if kind == STRING:
        return isinstance(value, str)
    if isinstance(value, bool):
        return False
    if kind == INTEGER:
        return isinstance(value, int) and -2**31 <= value < 2**31
    return isinstance(value, (int, float))


def check_model(i, model, expected):
    if not isinstance(model, dict):
        fail(f"model {i} is not an object")
    if set(model) != set(KEYS):
        fail(f"model {i}: keys differ: missing {sorted(set(KEYS) - set(model))}, extra {sorted(set(model) - set(KEYS))}")
    for key, value in model.items():
        if not check_kind(key, value):
            fail(f"model {i}: {key} = {value!r} is not a JSON {KEYS[key]}")
    if model["encType"] not in TYPE_FLAGS:
        fail(f"model {i}: encType {model['encType']!r}")
    if (model["isVented"], model["isInfiniteBaffle"]) != TYPE_FLAGS[model["encType"]]:
        fail(f"model {i}: legacy flags do not match encType {model['encType']}")
    if model["color"] and not re.fullmatch(r"#[0-9a-f]{6}", model["color"]):
        fail(f"model {i}: color {model['color']!r}")
    for key, value in expected.items():
        if model[key] != value:
            fail(f"model {i}: {key} = {model[key]!r}, expected {value!r}")


def main():
    path, expected_text = sys.argv[1], sys.argv[2]
    expected = json.loads(expected_text)
    KEYS.update(expected["keys"])
    if not KEYS or set(KEYS.values()) - {NUMBER, INTEGER, BOOL, STRING}:
        fail(f"no keys, or unknown kinds: {sorted(set(KEYS.values()))}")
    with open(path, "rb") as f:
        raw = f.read()
    text = raw.decode("utf-8")
    doc = json.loads(text)
    if not isinstance(doc, dict):
        fail("top level is not an object")
    kind = expected["type"]
    member = "model" if kind == "orbox" else "models"
    if set(doc) != {"type", member}:
        fail(f"top-level members {sorted(doc)}")
    if doc["type"] != kind:
        fail(f"type {doc['type']!r}")
    models = [doc["model"]] if kind == "orbox" else doc["models"]
    if not isinstance(models, list) or len(models) != len(expected["models"]):
        fail(f"expected {len(expected['models'])} models")
    for i, (model, exp) in enumerate(zip(models, expected["models"])):
        check_model(i, model, exp)
    # Layout: four spaces per level, one member per line, ": " after keys, keys sorted,
    # a line end after the closing brace.
    again = json.dumps(doc, indent=4, sort_keys=True, ensure_ascii=False) + "\n"
    if text != again:
        for n, (a, b) in enumerate(zip(text.splitlines(), again.splitlines())):
            if a != b:
                fail(f"layout differs at line {n + 1}: {a!r} against {b!r}")
        fail("layout differs in length")
    print(f"ok: {len(models)} model(s)")


main()
