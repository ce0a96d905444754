#!/usr/bin/env python3
"""Speaks every voice line of assets/voices/lines.json in Chinese, English and Japanese.

bake_voices.py LINES SPEAKERS DATA_DIR STAGE_DIR [JOBS]

Writes DATA_DIR/audio/voices/lines.json (id -> actor, zh, en, ja) and one Ogg Vorbis
clip per id and language, DATA_DIR/audio/voices/<lang>/<id>.ogg. Mandarin is spoken by
espeak-ng from the line's pinyin (`py`), Japanese from its kana reading (`kana`),
English by Festival's HTS voice; sox gives each speaker a pitch and tempo of its own.
A clip is made again only when what it is made from changed (its text, its speaker's
voice or this script's recipe): the digest of each is kept in STAGE_DIR.
"""
import concurrent.futures
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile

RECIPE = "voices-1"  # bump when the way a clip is made changes
LANGS = ("zh", "en", "ja")


def fail(msg):
    sys.exit("bake_voices: " + msg)


def load(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError) as e:
        fail("%s: %s" % (path, e))


def spoken_text(rec, lang):
    return rec.get({"zh": "py", "en": "en", "ja": "kana"}[lang], "")


def speak(text, lang, voice, out_wav, tmp):
    raw = os.path.join(tmp, "raw.wav")
    if lang == "en":
        txt = os.path.join(tmp, "line.txt")
        with open(txt, "w", encoding="utf-8") as f:
            f.write(text)
        subprocess.run(["text2wave", "-eval", "(voice_cmu_us_slt_arctic_hts)", "-o", raw, txt],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        cents, tempo = voice["en"]
        shape = ["pitch", str(cents), "tempo", "-s", str(tempo)]
    else:
        variant, pitch, wpm = voice[lang]
        name = ("cmn-latn-pinyin" if lang == "zh" else "ja") + "+" + variant
        subprocess.run(["espeak-ng", "-v", name, "-p", str(pitch), "-s", str(wpm), "-w", raw, text],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shape = []
    # Mono 44.1 kHz, the speaker's colour, silence trimmed, peaks at -3 dBFS, soft ends.
    subprocess.run(["sox", raw, "-r", "44100", "-c", "1", "-b", "16", out_wav] + shape + list(voice.get("fx", [])) +
                   ["silence", "1", "0.02", "0.5%", "reverse", "silence", "1", "0.02", "0.5%", "reverse",
                    "norm", "-3", "fade", "t", "0.01", "pad", "0.02", "0.05"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def bake_one(job):
    ident, lang, text, voice, out, stamp, digest = job
    with tempfile.TemporaryDirectory(prefix="qv_voice_") as tmp:
        wav = os.path.join(tmp, "clip.wav")
        speak(text, lang, voice, wav, tmp)
        part = out + ".part"
        subprocess.run(["oggenc", "-Q", "-q", "3", "-o", part, wav], check=True)
        os.replace(part, out)
    with open(stamp, "w") as f:
        f.write(digest)
    return ident, lang


def main():
    if len(sys.argv) < 5:
        fail("usage: bake_voices.py LINES SPEAKERS DATA_DIR STAGE_DIR [JOBS]")
    lines_path, speakers_path, data_dir, stage_dir = sys.argv[1:5]
    jobs = int(sys.argv[5]) if len(sys.argv) > 5 else 4
    lines = load(lines_path)
    speakers = {k: v for k, v in load(speakers_path).items() if not k.startswith("_")}
    if not isinstance(lines, dict):
        fail(lines_path + ": not an object")
    for tool in ("espeak-ng", "text2wave", "sox", "oggenc"):
        if not shutil.which(tool):
            fail("needs %s (tools/setup.sh installs it)" % tool)

    out_root = os.path.join(data_dir, "audio", "voices")
    table = {}
    todo = []
    for ident in sorted(lines):
        rec = lines[ident]
        actor = rec.get("actor", "")
        if actor not in speakers:
            fail("%s: line %s has speaker %r, which has no voice" % (lines_path, ident, actor))
        table[ident] = {"actor": actor, "zh": rec.get("zh", ""), "en": rec.get("en", ""), "ja": rec.get("ja", "")}
        for lang in LANGS:
            text = spoken_text(rec, lang).strip()
            if not text:
                fail("%s: line %s has nothing to speak in %s" % (lines_path, ident, lang))
            voice = speakers[actor]
            digest = hashlib.sha256(json.dumps([RECIPE, lang, text, voice], ensure_ascii=False).encode()).hexdigest()
            out = os.path.join(out_root, lang, ident + ".ogg")
            stamp = os.path.join(stage_dir, lang, ident + ".sha")
            try:
                with open(stamp) as f:
                    same = f.read() == digest and os.path.exists(out)
            except OSError:
                same = False
            if not same:
                todo.append((ident, lang, text, voice, out, stamp, digest))

    for lang in LANGS:
        os.makedirs(os.path.join(out_root, lang), exist_ok=True)
        os.makedirs(os.path.join(stage_dir, lang), exist_ok=True)
    # Clips of lines that left the table go too, so no stale voice is ever found.
    for lang in LANGS:
        for name in os.listdir(os.path.join(out_root, lang)):
            if name.endswith(".ogg") and name[:-4] not in table:
                os.remove(os.path.join(out_root, lang, name))

    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        for ident, lang in pool.map(bake_one, todo):
            pass
    text = json.dumps(table, ensure_ascii=False, indent=1, sort_keys=True) + "\n"
    out_table = os.path.join(out_root, "lines.json")
    try:
        with open(out_table, encoding="utf-8") as f:
            unchanged = f.read() == text
    except OSError:
        unchanged = False
    if not unchanged:
        with open(out_table, "w", encoding="utf-8") as f:
            f.write(text)
    print("voices: %d lines, %d clips spoken, %d kept" % (len(table), len(todo), len(table) * 3 - len(todo)))


if __name__ == "__main__":
    main()
