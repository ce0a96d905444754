#!/usr/bin/env python3
"""Renders the game's music from the note data in assets/music/tracks.json.

bake_music.py TRACKS SOUNDFONT DATA_DIR STAGE_DIR [JOBS]

Each track is written as a little score: tempo, key and mode, one chord per bar,
a melody in scale degrees, and the instruments and patterns of the band (General
MIDI programs). The score becomes a MIDI file, fluidsynth plays it through the
soundfont, and oggenc encodes it. A looping track is rendered twice over and the
second pass is kept, cut on its bar lines: its start already holds the first
pass's reverb tails, so the seam back to the start does not click. A track is
rendered again only when its score, the soundfont or this recipe changed.
"""
import concurrent.futures
import hashlib
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile

RECIPE = "music-1"
RATE = 44100
TPQ = 480  # MIDI ticks per beat

MODES = {
    "major": [0, 2, 4, 5, 7, 9, 11], "minor": [0, 2, 3, 5, 7, 8, 10], "dorian": [0, 2, 3, 5, 7, 9, 10],
    "mixolydian": [0, 2, 4, 5, 7, 9, 10], "lydian": [0, 2, 4, 6, 7, 9, 11], "harmonic": [0, 2, 3, 5, 7, 8, 11],
}
KEYS = {"C": 60, "C#": 61, "Db": 61, "D": 62, "Eb": 63, "E": 64, "F": 65, "F#": 66, "G": 67, "Ab": 68, "A": 57,
        "Bb": 58, "B": 59}
ROMAN = {"i": 1, "ii": 2, "iii": 3, "iv": 4, "v": 5, "vi": 6, "vii": 7}


def fail(msg):
    sys.exit("bake_music: " + msg)


def degree_pitch(root, scale, deg, octave=0):
    """Pitch of a scale degree (1-based, may run past 7 or below 1)."""
    d = deg - 1
    o, i = divmod(d, 7)
    return root + scale[i] + 12 * (o + octave)


def parse_melody(text, root, scale, name):
    """'5/1 6/.5 r/1 1'/2 | ...' -> [(start beat, pitch or None, beats)]."""
    out, t = [], 0.0
    for tok in text.replace("|", " ").split():
        if "/" not in tok:
            fail("%s: melody note %r wants degree/beats" % (name, tok))
        deg, dur = tok.split("/")
        beats = float(dur)
        if deg != "r":
            octave = deg.count("'") - deg.count(",")
            sharp = deg.count("#") - deg.count("b")
            n = int(deg.strip("',#b"))
            out.append((t, degree_pitch(root, scale, n, octave) + sharp, beats))
        t += beats
    return out, t


def chord_of(sym, root, scale):
    base = sym.lower().rstrip("7")
    if base not in ROMAN:
        fail("unknown chord %r" % sym)
    d = ROMAN[base]
    notes = [degree_pitch(root, scale, d + k) for k in (0, 2, 4)]
    if sym.endswith("7"):
        notes.append(degree_pitch(root, scale, d + 6))
    return notes


class Song:
    def __init__(self):
        self.events = []  # (tick, order, bytes)

    def note(self, ch, pitch, start, beats, vel):
        if pitch is None or not 0 <= pitch < 128:
            return
        a = int(round(start * TPQ))
        b = max(a + 1, int(round((start + beats) * TPQ)) - 6)
        self.events.append((a, 1, bytes([0x90 | ch, pitch, max(1, min(127, int(vel)))])))
        self.events.append((b, 0, bytes([0x80 | ch, pitch, 0])))

    def program(self, ch, prog):
        self.events.append((0, -1, bytes([0xC0 | ch, prog])))

    def control(self, ch, cc, value):
        self.events.append((0, -1, bytes([0xB0 | ch, cc, value])))

    def write(self, path, tempo):
        def vlq(n):
            out = [n & 0x7F]
            n >>= 7
            while n:
                out.append(0x80 | (n & 0x7F))
                n >>= 7
            return bytes(reversed(out))
        data = bytearray(b"\x00\xff\x51\x03" + struct.pack(">I", int(60_000_000 / tempo))[1:])
        last = 0
        for tick, _, ev in sorted(self.events, key=lambda e: (e[0], e[1])):
            data += vlq(tick - last) + ev
            last = tick
        data += vlq(TPQ) + b"\xff\x2f\x00"
        with open(path, "wb") as f:
            f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, TPQ))
            f.write(b"MTrk" + struct.pack(">I", len(data)) + data)


DRUMS = {  # per bar of 4 beats: (beat, GM drum note, velocity)
    "none": [],
    "soft": [(0, 36, 70), (2, 36, 60)] + [(b / 2, 42, 38) for b in range(8)],
    "march": [(0, 36, 90), (1, 38, 70), (2, 36, 85), (3, 38, 75), (3.5, 38, 45)] + [(b / 2, 42, 45) for b in range(8)],
    "drive": [(0, 36, 100), (1.5, 36, 80), (2, 36, 95), (1, 38, 90), (3, 38, 95)] + [(b / 4, 42, 40 + 14 * (b % 2 == 0)) for b in range(16)],
    "shuffle": [(0, 36, 80), (2, 36, 70), (1, 38, 60), (3, 38, 65)] + [(b + o, 42, 45) for b in range(4) for o in (0, 0.66)],
    "heavy": [(0, 36, 110), (0.5, 36, 90), (1.5, 36, 95), (2, 36, 110), (2.5, 36, 90), (1, 38, 105), (3, 38, 110)] + [(b / 2, 46 if b % 2 else 42, 55) for b in range(8)],
    "boss": [(0, 36, 115), (0.75, 36, 95), (1.5, 36, 100), (2, 36, 115), (2.75, 36, 95), (1, 38, 110), (3, 38, 110), (3.5, 45, 90), (3.75, 43, 95)] + [(b / 2, 51, 60) for b in range(8)],
}


def build(track, name, passes):
    root = KEYS.get(track.get("key", "C"))
    if root is None:
        fail("%s: unknown key" % name)
    scale = MODES.get(track.get("mode", "major"))
    if scale is None:
        fail("%s: unknown mode" % name)
    chords = track["chords"].split()
    bars = len(chords)
    melody, length = parse_melody(track["melody"], root, scale, name)
    if length > bars * 4 + 1e-6:
        fail("%s: the melody runs %.2f beats past its %d bars" % (name, length - bars * 4, bars))
    prog = track["band"]
    song = Song()
    for ch, part in enumerate(("lead", "pad", "bass", "arp")):
        song.program(ch, prog.get(part, 0))
        song.control(ch, 7, int(track.get("levels", {}).get(part, {"lead": 100, "pad": 70, "bass": 95, "arp": 72}[part])))
        song.control(ch, 91, 50)  # reverb send
    beats_per_pass = bars * 4
    drums = DRUMS[track.get("drums", "none")]
    for p in range(passes):
        off = p * beats_per_pass
        for t, pitch, beats in melody:
            song.note(0, pitch + 12 * track.get("lead_octave", 0), off + t, beats, 96)
        for b, sym in enumerate(chords):
            notes = chord_of(sym, root, scale)
            t0 = off + b * 4
            style = track.get("pad_style", "hold")
            if style == "hold":
                for n in notes:
                    song.note(1, n, t0, 4, 58)
            elif style == "stab":
                for beat in (0, 1.5, 2.5):
                    for n in notes:
                        song.note(1, n, t0 + beat, 0.5, 64)
            bass = notes[0] - 24
            bstyle = track.get("bass_style", "root")
            if bstyle == "root":
                song.note(2, bass, t0, 2, 90)
                song.note(2, bass, t0 + 2, 2, 80)
            elif bstyle == "walk":
                for k, n in enumerate([bass, bass + 7, bass + 12, bass + 7]):
                    song.note(2, n, t0 + k, 1, 88)
            elif bstyle == "drive":
                for k in range(8):
                    song.note(2, bass + (12 if k == 6 else 0), t0 + k / 2, 0.5, 92 if k % 2 == 0 else 76)
            astyle = track.get("arp_style", "none")
            if astyle == "up":
                seq = notes + [notes[0] + 12]
                for k in range(8):
                    song.note(3, seq[k % len(seq)] + 12, t0 + k / 2, 0.5, 60)
            elif astyle == "sixteenth":
                seq = notes + [notes[1] + 12]
                for k in range(16):
                    song.note(3, seq[k % len(seq)] + 12, t0 + k / 4, 0.25, 52 + 10 * (k % 4 == 0))
            elif astyle == "pulse":
                for k in range(8):
                    song.note(3, notes[0] + 12 if k % 2 == 0 else notes[2], t0 + k / 2, 0.5, 58)
            for beat, drum, vel in drums:
                song.note(9, drum, t0 + beat, 0.25, vel)
    return song, beats_per_pass


def render(job):
    name, track, sf2, out, stamp, digest = job
    tempo = float(track["tempo"])
    loop = track.get("loop", True)
    with tempfile.TemporaryDirectory(prefix="qv_music_") as tmp:
        mid, wav, cut = (os.path.join(tmp, n) for n in ("a.mid", "a.wav", "b.wav"))
        song, beats = build(track, name, 3 if loop else 1)
        song.write(mid, tempo)
        subprocess.run(["fluidsynth", "-ni", "-q", "-g", "0.5", "-r", str(RATE), "-F", wav, sf2, mid], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        seconds = beats * 60.0 / tempo
        if loop:
            # The middle pass, cut exactly on its first and last bar lines (in samples).
            first = int(round(seconds * RATE))
            count = int(round(seconds * RATE))
            trim = ["trim", "%ds" % first, "%ds" % count]
        else:
            trim = ["trim", "0", "%.3f" % (seconds + 2.5), "fade", "t", "0", "-0", "2.0"]
        subprocess.run(["sox", wav, "-b", "16", cut] + trim + ["gain", "-n", "-4"], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        part = out + ".part"
        subprocess.run(["oggenc", "-Q", "-q", "4", "-o", part, cut], check=True)
        os.replace(part, out)
    with open(stamp, "w") as f:
        f.write(digest)
    return name


def main():
    if len(sys.argv) < 5:
        fail("usage: bake_music.py TRACKS SOUNDFONT DATA_DIR STAGE_DIR [JOBS]")
    tracks_path, sf2, data_dir, stage_dir = sys.argv[1:5]
    jobs = int(sys.argv[5]) if len(sys.argv) > 5 else 4
    for tool in ("fluidsynth", "sox", "oggenc"):
        if not shutil.which(tool):
            fail("needs %s (tools/setup.sh installs it)" % tool)
    if not os.path.exists(sf2):
        fail("soundfont %s not found (tools/setup.sh installs it)" % sf2)
    try:
        with open(tracks_path, encoding="utf-8") as f:
            tracks = {k: v for k, v in json.load(f).items() if not k.startswith("_")}
    except (OSError, ValueError) as e:
        fail("%s: %s" % (tracks_path, e))
    with open(sf2, "rb") as f:
        font = hashlib.sha256(f.read(1 << 20)).hexdigest() + str(os.path.getsize(sf2))
    os.makedirs(stage_dir, exist_ok=True)
    os.makedirs(os.path.join(data_dir, "audio", "score"), exist_ok=True)
    todo = []
    for name, track in sorted(tracks.items()):
        build(track, name, 1)  # a broken score stops the bake before anything is rendered
        rel = "audio/%s.ogg" % name if name in ("rush", "lunar25") else "audio/score/%s.ogg" % name
        out = os.path.join(data_dir, rel)
        digest = hashlib.sha256(json.dumps([RECIPE, font, track], sort_keys=True).encode()).hexdigest()
        stamp = os.path.join(stage_dir, name + ".sha")
        try:
            with open(stamp) as f:
                same = f.read() == digest and os.path.exists(out)
        except OSError:
            same = False
        if not same:
            todo.append((name, track, sf2, out, stamp, digest))
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        list(pool.map(render, todo))
    print("music: %d tracks, %d rendered, %d kept" % (len(tracks), len(todo), len(tracks) - len(todo)))


if __name__ == "__main__":
    main()
