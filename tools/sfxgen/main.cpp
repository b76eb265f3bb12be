// nb_sfxgen: a tiny synthesiser that renders the game's sound effects and music loop
// to 16-bit mono 44.1 kHz WAV files. Usage: nb_sfxgen <outdir>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Float-to-sample conversions and the WAV header both use this rate, so pitch, timing and playback
// speed stay in step. It is an int, so kRate / 500 in finish() is integer division and gives 88.
constexpr int kRate = 44100;
constexpr double kTau = 6.283185307179586;

// ---- deterministic noise ----
struct Rng {
    uint32_t s;
    // Xorshift can never leave a state of zero, so seed 0 is replaced by 1. Seeds 0 and 1
    // therefore give the same noise.
    explicit Rng(uint32_t seed) : s(seed ? seed : 1) {}
    float next() {  // uniform in [-1, 1)
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // The low 24 bits fit a float exactly: 0 maps to -1, 0x800000 to 0, and 0xffffff to just
        // under 1.
        return static_cast<float>(s & 0xffffff) / float(0x800000) - 1.0f;
    }
};

enum class Wave { Sine, Square, Saw, Triangle, Noise };

// The phase is counted in cycles, not radians, and only its fractional part matters, so callers
// may let it grow without wrapping it. The generator advances only for Noise. Sine and Triangle
// reach 1.0 while the others stay within 0.8.
float osc(Wave w, double phase, float duty, Rng& rng) {
    double f = phase - std::floor(phase);
    switch (w) {
        case Wave::Sine:
            return static_cast<float>(std::sin(kTau * f));
        case Wave::Square:
            return f < duty ? 0.8f : -0.8f;
        case Wave::Saw:
            return static_cast<float>(2.0 * f - 1.0) * 0.8f;
        case Wave::Triangle:
            return static_cast<float>(f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f);
        case Wave::Noise:
            return rng.next() * 0.8f;
    }
    return 0.0f;
}

// A plain parameter block that play() reads without changing, so callers can copy a voice and
// alter a few fields to layer it. f0 and lp0 must be nonzero because the sweeps divide by them.
struct Voice {
    Wave wave = Wave::Sine;
    float f0 = 440, f1 = 440;  // pitch sweeps exponentially from f0 to f1 over `sweep` seconds
    float sweep = 0;           // 0 = hold f0
    float amp = 0.5f;
    float a = 0.004f, d = 0.1f, s = 0.0f, r = 0.04f;  // ADSR
    float gate = 0.1f;                                // seconds before release starts
    float lp0 = 20000, lp1 = 20000;                   // one-pole low-pass cutoff sweep over the note
    float hp = 0;                                     // one-pole high-pass cutoff (0 = off)
    float duty = 0.5f;
    float vibHz = 0, vibDepth = 0;  // vibrato in semitones
    uint32_t seed = 1;
    float length() const { return gate + r; }
};

// Attack rises from 0 to 1, decay falls to v.s, and that level holds until the gate. Past the
// gate, the result of those stages is discarded and replaced by the release.
float envelope(const Voice& v, float t) {
    float e;
    if (t < v.a)
        e = t / v.a;
    else if (t < v.a + v.d)
        e = 1.0f + (v.s - 1.0f) * ((t - v.a) / v.d);
    else
        e = v.s;
    if (v.s <= 0 && t >= v.a + v.d) e = 0;
    if (t > v.gate) {
        // release from whatever level the envelope had at the gate
        float g = v.gate;
        // Evaluating the same curve at the gate keeps the release free of a jump even when the
        // gate cuts the decay short. With a = 0.003, d = 0.06, s = 0 and gate = 0.06, the release
        // starts from 1 - 0.057 / 0.06 = 0.05.
        float eg = g < v.a ? g / v.a : (g < v.a + v.d ? 1.0f + (v.s - 1.0f) * ((g - v.a) / v.d) : v.s);
        e = eg * std::max(0.0f, 1.0f - (t - v.gate) / v.r);
    }
    return std::max(0.0f, e);
}

struct Buf {
    std::vector<float> s;
    bool loop = false;  // notes running past the end wrap to the start
    explicit Buf(float seconds) : s(static_cast<size_t>(seconds * kRate), 0.0f) {}
    // Voices are summed, so samples may exceed 1.0 until finish() rescales them. Without loop,
    // samples outside the buffer are dropped.
    void add(long i, float v) {
        long n = static_cast<long>(s.size());
        // C++ % keeps the sign of the left operand, hence the second step: with n = 10, i = -1
        // gives -1, then 9. A looping buffer must not be empty, as n is the divisor.
        if (loop) i = ((i % n) + n) % n;
        if (i >= 0 && i < n) s[static_cast<size_t>(i)] += v;
    }
};

// Renders one voice sample by sample through oscillator, low-pass, optional high-pass and
// envelope, then mixes it into out. Noise, phase and filter state are local, so calls do not
// disturb one another, and the same voice renders identically each time.
void play(Buf& out, float start, const Voice& v) {
    Rng rng(v.seed);
    long n = static_cast<long>(v.length() * kRate);
    long i0 = static_cast<long>(start * kRate);
    // Phase is accumulated from the current frequency instead of computed as f * t, so the
    // waveform stays continuous while sweep and vibrato change the pitch.
    double phase = 0;
    float lp = 0, hpState = 0, prevIn = 0;
    for (long i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / kRate;
        float k = v.sweep > 0 ? std::min(1.0f, t / v.sweep) : 0.0f;
        // Interpolating by ratio makes the glide even in musical terms: from 150 to 48 Hz, the
        // halfway point is about 85 Hz, not 99. With sweep at 0, k stays 0 and f1 has no effect.
        float f = v.f0 * std::pow(v.f1 / v.f0, k);
        // Dividing by 12 turns semitones into octaves: a depth of 0.6 swings the pitch by about
        // 3.5 percent either way.
        if (v.vibDepth > 0) f *= std::pow(2.0f, v.vibDepth * std::sin(float(kTau) * v.vibHz * t) / 12.0f);
        phase += f / kRate;
        float x = osc(v.wave, phase, v.duty, rng);
        // Unlike the pitch sweep, the cutoff takes the whole note, release included, to reach lp1.
        // The max() keeps a zero-length voice from dividing by zero.
        float cut = v.lp0 * std::pow(v.lp1 / v.lp0, t / std::max(v.length(), 1e-3f));
        // The smoothing factor follows from the cutoff. At the 20000 Hz cap it is about 0.94, so
        // even the default setting filters slightly.
        float alpha = 1.0f - std::exp(-float(kTau) * std::min(cut, 20000.0f) / kRate);
        lp += alpha * (x - lp);
        float y = lp;
        if (v.hp > 0) {
            float rc = 1.0f / (float(kTau) * v.hp), dt = 1.0f / kRate;
            float b = rc / (rc + dt);
            hpState = b * (hpState + y - prevIn);
            // The high-pass works on differences between successive inputs, so the low-passed
            // value must be saved before y is overwritten with the output.
            prevIn = y;
            y = hpState;
        }
        out.add(i0 + i, y * v.amp * envelope(v, t));
    }
}

// Note 69 is 440 Hz and 12 steps double the frequency, so 81 gives 880. Fractional notes work too,
// and lose() uses 62.5 as a glide target.
float midi(float note) {
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

// Feedback echo; for loops the tail wraps around (a few passes reach the steady state).
void echo(Buf& b, float delay, float fb, float mix) {
    long n = static_cast<long>(b.s.size()), d = static_cast<long>(delay * kRate);
    std::vector<float> wet(static_cast<size_t>(n), 0.0f);
    int passes = b.loop ? 3 : 1;
    // On the first pass, the start of a loop reads wet samples at the end that are still zero;
    // later passes read the filled tail. Samples are overwritten, not added, so repeating does not
    // stack the echo.
    for (int pass = 0; pass < passes; ++pass)
        for (long i = 0; i < n; ++i) {
            long j = i - d;
            if (j < 0) {
                if (!b.loop) continue;
                j += n;
            }
            wet[static_cast<size_t>(i)] = b.s[static_cast<size_t>(j)] + fb * wet[static_cast<size_t>(j)];
        }
    // The dry buffer is changed only once wet is complete, as the passes above still read it.
    for (long i = 0; i < n; ++i) b.s[static_cast<size_t>(i)] += wet[static_cast<size_t>(i)] * mix;
}

// Run this last, after all mixing and effects. It scales the loudest sample to peakDb, raising
// quiet mixes as well as lowering loud ones; -3 dB is about 0.708 of full scale.
void finish(Buf& b, float peakDb = -3.0f) {
    // The tiny starting value keeps a silent buffer from causing a division by zero below.
    float peak = 1e-9f;
    for (float v : b.s) peak = std::max(peak, std::fabs(v));
    float g = std::pow(10.0f, peakDb / 20.0f) / peak;
    for (float& v : b.s) v *= g;
    // One-shots get short ramps so they start and end at zero without a click. A loop skips them
    // because they would leave a dip at the seam.
    if (!b.loop) {
        // Limiting each ramp to a quarter of the buffer keeps the two from overlapping in very
        // short sounds.
        size_t fi = std::min<size_t>(b.s.size() / 4, kRate / 500);  // 2 ms in
        size_t fo = std::min<size_t>(b.s.size() / 4, kRate / 100);  // 10 ms out
        for (size_t i = 0; i < fi; ++i) b.s[i] *= float(i) / float(fi);
        for (size_t i = 0; i < fo; ++i) b.s[b.s.size() - 1 - i] *= float(i) / float(fo);
    }
}

// Writes a PCM header followed by the samples. Returns false if the file cannot be opened or the
// stream has failed by the end.
bool writeWav(const std::filesystem::path& p, const Buf& b) {
    std::ofstream f(p, std::ios::binary);
    if (!f) return false;
    // Bytes are emitted lowest first, as WAV requires, whatever the byte order of the host.
    auto u32 = [&](uint32_t v) {
        f.put(char(v & 255)).put(char((v >> 8) & 255)).put(char((v >> 16) & 255)).put(char(v >> 24));
    };
    auto u16 = [&](uint16_t v) { f.put(char(v & 255)).put(char(v >> 8)); };
    uint32_t bytes = static_cast<uint32_t>(b.s.size() * 2);
    f.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the format chunk
    // and 8 for the data header make 36, plus the samples.
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    // Format chunk: 16 bytes long, PCM, one channel, sample rate, bytes per second, bytes per
    // frame, bits per sample. The 2s and the 16 must change together if the sample width does.
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(bytes);
    for (float v : b.s) {
        // Clamping first keeps the value within 16 bits, since an overflow would wrap to the
        // opposite sign. A peak of 0.708 becomes about 23197.
        long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        u16(static_cast<uint16_t>(static_cast<int16_t>(q)));
    }
    return static_cast<bool>(f);
}

// ---- building blocks ----
Voice noiseBurst(float len, float lp0, float lp1, float amp, uint32_t seed) {
    Voice v;
    v.wave = Wave::Noise;
    v.gate = len;
    v.a = 0.002f;
    v.d = len;
    v.s = 0;
    v.r = 0.01f;
    v.lp0 = lp0;
    v.lp1 = lp1;
    v.amp = amp;
    v.seed = seed;
    return v;
}
Voice thud(float f0, float f1, float len, float amp) {
    Voice v;
    v.wave = Wave::Sine;
    v.f0 = f0;
    v.f1 = f1;
    // The drop reaches f1 after 60 percent of len and holds there: a 0.2 s thud settles at 0.12 s.
    v.sweep = len * 0.6f;
    v.gate = len;
    v.a = 0.002f;
    v.d = len;
    v.s = 0;
    v.r = 0.02f;
    v.amp = amp;
    return v;
}
Voice note(Wave w, float f, float gate, float amp, float decay, float sustain = 0.0f, float rel = 0.05f) {
    Voice v;
    v.wave = w;
    // Both ends start equal, giving a steady pitch. For a glide, the caller must set f1 and also
    // sweep.
    v.f0 = v.f1 = f;
    v.gate = gate;
    v.a = 0.003f;
    v.d = decay;
    v.s = sustain;
    v.r = rel;
    v.amp = amp;
    return v;
}
// Whoosh: noise through a swept low-pass with a swell envelope.
Voice swish(float len, float lp0, float lp1, float amp, uint32_t seed) {
    Voice v = noiseBurst(len, lp0, lp1, amp, seed);
    // Attack and decay add up to len, so the swell peaks at 35 percent and reaches zero at the
    // gate. For 0.12 s the peak comes at 0.042 s.
    v.a = len * 0.35f;
    v.d = len * 0.65f;
    v.hp = 400;
    return v;
}

// Variants 0 and 1 have their own recipes and any other value gets the third. In each, a swish
// leads into a delayed thud, and the latest voice ends by 0.33 s, inside the 0.34 s buffer.
Buf kill(int variant) {
    Buf b(0.34f);
    if (variant == 0) {
        play(b, 0.0f, swish(0.12f, 9000, 1500, 0.9f, 11));
        play(b, 0.07f, thud(150, 48, 0.2f, 1.0f));
        play(b, 0.07f, noiseBurst(0.05f, 3000, 600, 0.5f, 12));
    } else if (variant == 1) {
        play(b, 0.0f, swish(0.09f, 14000, 3000, 0.8f, 21));
        Voice stab = note(Wave::Square, 320, 0.06f, 0.35f, 0.06f);
        stab.f1 = 90;
        stab.sweep = 0.06f;
        stab.lp0 = stab.lp1 = 2500;
        play(b, 0.06f, stab);
        play(b, 0.06f, thud(120, 40, 0.24f, 1.0f));
    } else {
        play(b, 0.0f, swish(0.07f, 11000, 2500, 0.7f, 31));
        play(b, 0.08f, swish(0.07f, 9000, 2000, 0.7f, 32));
        play(b, 0.14f, thud(170, 55, 0.17f, 0.9f));
        Voice bite = note(Wave::Saw, 220, 0.05f, 0.3f, 0.05f);
        bite.f1 = 70;
        bite.sweep = 0.05f;
        bite.lp0 = 3000;
        bite.lp1 = 500;
        play(b, 0.14f, bite);
    }
    finish(b);
    return b;
}

Buf death() {
    Buf b(0.8f);
    Voice v = note(Wave::Saw, 660, 0.62f, 0.6f, 0.7f, 0.3f, 0.16f);
    v.f1 = 70;
    v.sweep = 0.75f;
    v.vibHz = 9;
    v.vibDepth = 0.6f;
    v.lp0 = 4000;
    v.lp1 = 400;
    play(b, 0, v);
    // The copy keeps the envelope, sweep and vibrato, so both layers fall together. The slight
    // detuning, 664 against 660 Hz, makes them beat about four times a second at the start.
    Voice w = v;
    w.wave = Wave::Square;
    w.f0 = 664;
    w.f1 = 71;
    w.amp = 0.25f;
    w.duty = 0.3f;
    play(b, 0, w);
    play(b, 0, noiseBurst(0.25f, 2000, 300, 0.3f, 41));
    finish(b);
    return b;
}

Buf shot() {
    Buf b(0.15f);
    play(b, 0, noiseBurst(0.13f, 7000, 700, 1.0f, 51));
    play(b, 0, thud(260, 60, 0.12f, 0.9f));
    finish(b);
    return b;
}

Buf click() {
    Buf b(0.05f);
    Voice v = note(Wave::Sine, 1800, 0.02f, 0.8f, 0.02f, 0, 0.01f);
    v.f1 = 1100;
    v.sweep = 0.02f;
    play(b, 0, v);
    play(b, 0, noiseBurst(0.008f, 8000, 4000, 0.4f, 61));
    finish(b);
    return b;
}

Buf skinSwitch() {
    Buf b(0.3f);
    Voice w = swish(0.22f, 500, 7000, 0.8f, 71);
    play(b, 0, w);
    const float notes[] = {84, 88, 91, 96};
    for (int i = 0; i < 4; ++i) {
        Voice s = note(Wave::Triangle, midi(notes[i]), 0.04f, 0.35f, 0.08f, 0, 0.04f);
        // The last note starts at 0.205 s and lasts 0.08 s, ending just inside the 0.3 s buffer.
        play(b, 0.1f + i * 0.035f, s);
    }
    finish(b);
    return b;
}

Buf cleared() {
    Buf b(1.2f);
    const float arp[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        Voice v = note(Wave::Square, midi(arp[i]), 0.09f, 0.3f, 0.12f, 0.3f, 0.08f);
        v.duty = 0.25f;
        v.lp0 = v.lp1 = 5000;
        play(b, i * 0.09f, v);
        Voice t = note(Wave::Triangle, midi(arp[i] + 12), 0.09f, 0.2f, 0.12f, 0.2f, 0.08f);
        play(b, i * 0.09f, t);
    }
    // The held chord enters at 0.38 s, over the tail of the last arpeggio note, and ends at 1.18
    // s. A longer gate or release would be cut off at 1.2 s.
    for (float n : {72.0f, 76.0f, 79.0f, 84.0f, 88.0f}) {
        Voice v = note(Wave::Triangle, midi(n), 0.5f, 0.22f, 0.3f, 0.6f, 0.3f);
        v.vibHz = 5.5f;
        v.vibDepth = 0.15f;
        play(b, 0.38f, v);
        Voice s = note(Wave::Square, midi(n - 12), 0.45f, 0.08f, 0.3f, 0.5f, 0.3f);
        s.lp0 = s.lp1 = 2500;
        play(b, 0.38f, s);
    }
    play(b, 0.38f, noiseBurst(0.3f, 9000, 3000, 0.12f, 81));
    // The echo is applied before finish() so that the repeats count towards the peak. Repeats past
    // the end of this non-looping buffer are lost.
    echo(b, 0.11f, 0.3f, 0.3f);
    finish(b);
    return b;
}

Buf gem() {
    Buf b(0.15f);
    play(b, 0, note(Wave::Triangle, midi(88), 0.04f, 0.6f, 0.06f, 0, 0.02f));
    play(b, 0.045f, note(Wave::Triangle, midi(95), 0.05f, 0.6f, 0.09f, 0, 0.04f));
    play(b, 0.045f, note(Wave::Sine, midi(107), 0.04f, 0.25f, 0.08f, 0, 0.03f));
    finish(b);
    return b;
}

Buf key() {
    Buf b(0.3f);
    const float notes[] = {91, 98, 94, 101, 96};
    for (int i = 0; i < 5; ++i) {
        float t = i * 0.045f;
        play(b, t, note(Wave::Sine, midi(notes[i]), 0.03f, 0.5f, 0.12f, 0, 0.05f));
        // metallic partial
        play(b, t, note(Wave::Sine, midi(notes[i]) * 2.76f, 0.02f, 0.18f, 0.06f, 0, 0.03f));
    }
    play(b, 0, noiseBurst(0.05f, 12000, 8000, 0.15f, 91));
    finish(b);
    return b;
}

Buf alert() {
    Buf b(0.3f);
    Voice a = note(Wave::Square, midi(76), 0.07f, 0.45f, 0.1f, 0.6f, 0.02f);
    a.duty = 0.25f;
    a.lp0 = a.lp1 = 4000;
    play(b, 0, a);
    // Starting from a copy keeps the duty, filter and envelope settings. This second tone enters
    // at 0.08 s, 10 ms before the first has fully released, so there is no gap.
    Voice c = a;
    c.f0 = c.f1 = midi(83);
    c.gate = 0.13f;
    c.r = 0.08f;
    c.vibHz = 14;
    c.vibDepth = 0.3f;
    play(b, 0.08f, c);
    Voice d = c;
    d.wave = Wave::Saw;
    d.f0 = d.f1 = midi(71);
    d.amp = 0.25f;
    play(b, 0.08f, d);
    play(b, 0.0f, thud(180, 60, 0.15f, 0.6f));
    finish(b);
    return b;
}

Buf lose() {
    Buf b(1.0f);
    const float notes[] = {67, 66, 65};
    // Notes start every 0.2 s but last 0.22 s, so each runs slightly into the next. The final note
    // continues the semitone descent and then sags to 62.5.
    for (int i = 0; i < 3; ++i) {
        Voice v = note(Wave::Saw, midi(notes[i]), 0.17f, 0.6f, 0.05f, 0.8f, 0.05f);
        v.lp0 = v.lp1 = 1400;
        v.a = 0.02f;
        play(b, i * 0.2f, v);
    }
    Voice last = note(Wave::Saw, midi(64), 0.3f, 0.6f, 0.05f, 0.8f, 0.08f);
    last.f1 = midi(62.5f);
    last.sweep = 0.35f;
    last.a = 0.02f;
    last.vibHz = 5;
    last.vibDepth = 0.5f;
    last.lp0 = 1500;
    last.lp1 = 500;
    play(b, 0.6f, last);
    finish(b);
    return b;
}

// ---- the music loop: 120 bpm, 8 bars of 4/4, A minor ----
Buf music() {
    const float bpm = 120, beat = 60.0f / bpm, bars = 8;
    Buf b(bars * 4 * beat);
    // Must be set before the first play() call, because add(), echo() and finish() all check it.
    // The buffer is 8 * 4 * 0.5 = 16 s, and notes crossing its end continue at the start.
    b.loop = true;
    const float roots[8] = {45, 45, 41, 43, 45, 45, 38, 40};  // A A F G A A D E
    // drums
    for (int bar = 0; bar < 8; ++bar)
        for (int e = 0; e < 8; ++e) {
            float t = (bar * 4 + e * 0.5f) * beat;
            // Kicks fall on the first and third beats, with an extra one on the last eighth of
            // every second bar.
            if (e == 0 || e == 4 || (e == 7 && bar % 2 == 1)) play(b, t, thud(120, 42, 0.22f, 0.9f));
            if (e == 2 || e == 6) {
                // The seed changes with bar and eighth so that repeated hits do not share
                // identical noise. Snares use 102 to 162 and hats 300 to 363, so the two ranges
                // stay apart.
                Voice sn = noiseBurst(0.11f, 5000, 1500, 0.32f, 100u + bar * 8 + e);
                sn.hp = 300;
                play(b, t, sn);
                play(b, t, thud(240, 160, 0.06f, 0.18f));
            }
            Voice hat =
                noiseBurst(e % 2 ? 0.04f : 0.025f, 14000, 9000, e % 2 ? 0.16f : 0.09f, 300u + bar * 8 + e);
            hat.hp = 6000;
            play(b, t, hat);
        }
    // bass: staccato eighths with an octave hop, sneaky and bouncy
    const int pat[8] = {0, 0, 12, 0, -1, 0, 7, 12};
    for (int bar = 0; bar < 8; ++bar)
        for (int e = 0; e < 8; ++e) {
            if (pat[e] < 0) continue;
            float t = (bar * 4 + e * 0.5f) * beat;
            Voice v = note(Wave::Saw, midi(roots[bar] + pat[e]), beat * 0.32f, 0.45f, 0.15f, 0.5f, 0.04f);
            v.lp0 = 900;
            v.lp1 = 300;
            play(b, t, v);
            // The sub drops an octave whenever the bass line hops up: offset 12 becomes 0 and 7
            // becomes -5, which keeps the low end near the root.
            Voice sub = note(Wave::Sine, midi(roots[bar] + pat[e] - 12 * (pat[e] > 0)), beat * 0.32f, 0.3f,
                             0.15f, 0.6f, 0.04f);
            play(b, t, sub);
        }
    // soft pad: minor/major triads per bar
    const int third[8] = {3, 3, 4, 4, 3, 3, 3, 4};
    for (int bar = 0; bar < 8; ++bar)
        for (int iv : {0, third[bar], 7}) {
            // The pad lasts 1.8 s plus a 0.3 s release in a 2 s bar, so chords overlap by 0.1 s
            // and the last one fades out over the first bar.
            Voice p =
                note(Wave::Triangle, midi(roots[bar] + 24 + iv), 4 * beat - 0.2f, 0.06f, 0.5f, 0.8f, 0.3f);
            p.a = 0.25f;
            p.vibHz = 4;
            p.vibDepth = 0.08f;
            play(b, bar * 4 * beat, p);
        }
    // plucky melody, in sixteenth steps; -1 = rest. Two-bar phrases.
    struct N {
        int step;
        float pitch;
        int len;
    };
    const N phraseA[] = {{0, 69, 2},  {3, 72, 1},  {4, 76, 2},  {6, 74, 2},  {10, 72, 1}, {11, 69, 1},
                         {12, 67, 2}, {16, 69, 2}, {20, 64, 2}, {24, 67, 1}, {26, 69, 3}};
    const N phraseB[] = {{0, 77, 2},  {3, 76, 1},  {4, 74, 2},  {8, 72, 2},  {11, 74, 1}, {12, 76, 3},
                         {16, 79, 2}, {19, 76, 1}, {20, 74, 2}, {24, 71, 2}, {28, 68, 3}};
    // Steps count from barStart, at 0.125 s each. Notes sound for 60 percent of their written
    // length, so a len of 2 gives a 0.15 s gate, and a short triangle an octave up sharpens the
    // onset.
    auto phrase = [&](const N* ph, size_t n, int barStart, float transpose) {
        for (size_t i = 0; i < n; ++i) {
            float t = (barStart * 4 + ph[i].step * 0.25f) * beat;
            Voice v = note(Wave::Square, midi(ph[i].pitch + transpose), ph[i].len * 0.25f * beat * 0.6f, 0.2f,
                           0.12f, 0.15f, 0.06f);
            v.duty = 0.25f;
            v.lp0 = 5000;
            v.lp1 = 1200;
            play(b, t, v);
            Voice t2 = note(Wave::Triangle, midi(ph[i].pitch + transpose + 12), 0.03f, 0.08f, 0.1f, 0, 0.05f);
            play(b, t, t2);
        }
    };
    phrase(phraseA, std::size(phraseA), 0, 0);
    phrase(phraseA, std::size(phraseA), 2, -4);  // over F / G
    phrase(phraseA, std::size(phraseA), 4, 0);
    phrase(phraseB, std::size(phraseB), 6, -5);  // tension into the turnaround
    echo(b, beat * 0.75f, 0.35f, 0.25f);
    // gentle saturation keeps the peaks round
    for (float& v : b.s) v = std::tanh(v * 1.2f);
    finish(b);
    return b;
}

}  // namespace

// Returns 2 when the output directory argument is absent, 1 when a file cannot be written, and 0
// on success.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: nb_sfxgen <outdir>\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    struct Job {
        const char* name;
        std::function<Buf()> make;
    };
    // To add a sound, add a row: the name becomes the file stem. The lambdas bind the kill()
    // variant, since make takes no arguments.
    const Job jobs[] = {
        {"music", music},
        {"kill_0", [] { return kill(0); }},
        {"kill_1", [] { return kill(1); }},
        {"kill_2", [] { return kill(2); }},
        {"death", death},
        {"shot", shot},
        {"click", click},
        {"skin_switch", skinSwitch},
        {"cleared", cleared},
        {"gem", gem},
        {"key", key},
        {"alert", alert},
        {"lose", lose},
    };
    // Sounds are rendered and written one at a time, so a failure stops the run but leaves the
    // files already written.
    for (const Job& j : jobs) {
        Buf b = j.make();
        if (!writeWav(dir / (std::string(j.name) + ".wav"), b)) {
            std::fprintf(stderr, "nb_sfxgen: cannot write %s.wav\n", j.name);
            return 1;
        }
        std::printf("%s.wav: %.2f s\n", j.name, double(b.s.size()) / kRate);
    }
    return 0;
}
