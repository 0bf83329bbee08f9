// Writes the default alert sound: a short two-tone chime (E6 then A6, each with a soft attack and
// an exponential decay), 16-bit mono PCM at 22050 Hz, as a WAV file.
//   alert_tone <output.wav>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <vector>

namespace {
// Samples per second. It turns seconds into sample indexes and also goes into the header, so the
// two must agree or the chime plays at the wrong pitch and speed.
constexpr int kRate = 22050;

struct Tone
{
    double frequency;
    double start;    // seconds
    double duration; // seconds
};

// The low byte goes first, as WAV requires, whatever the byte order of the host.
void put16(std::ofstream &out, std::uint16_t v)
{
    const char bytes[2] = {char(v & 0xff), char(v >> 8)};
    out.write(bytes, 2);
}

void put32(std::ofstream &out, std::uint32_t v)
{
    const char bytes[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char(v >> 24)};
    out.write(bytes, 4);
}
} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: alert_tone <output.wav>\n");
        return 2;
    }
    const Tone tones[] = {{1318.51, 0.0, 0.45}, {1760.0, 0.22, 0.60}};
    const double total = 0.85;
    // 0.85 * 22050 is cut down to 18742 samples. The later tone ends at 0.22 + 0.60 = 0.82 s, so
    // it fits.
    std::vector<double> mix(std::size_t(total * kRate), 0.0);
    for (const Tone &tone : tones) {
        const std::size_t first = std::size_t(tone.start * kRate);
        const std::size_t count = std::size_t(tone.duration * kRate);
        for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
            const double t = double(i) / kRate;
            // Rises from 0 to 1 over the first 8 ms, since a sudden start would click.
            const double attack = std::min(1.0, t / 0.008);
            const double decay = std::exp(-t * 6.0);
            // A quiet octave above gives the bell-like colour.
            const double wave = std::sin(2 * std::numbers::pi * tone.frequency * t)
                                + 0.25 * std::sin(4 * std::numbers::pi * tone.frequency * t);
            // Adds rather than assigns, because the tones overlap between 0.22 s and 0.45 s.
            mix[first + i] += 0.42 * attack * decay * wave;
        }
    }
    std::ofstream out(argv[1], std::ios::binary);
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    const std::uint32_t dataBytes = std::uint32_t(mix.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data chunk's header make 36.
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, kRate);
    put32(out, kRate * 2);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, dataBytes);
    for (double sample : mix) {
        // Bounds the value so that the scaled result fits 16 bits: 1.0 becomes 32767 and -1.0
        // becomes -32767.
        const double clipped = std::max(-1.0, std::min(1.0, sample));
        put16(out, std::uint16_t(std::int16_t(std::lround(clipped * 32767))));
    }
    return out ? 0 : 1;
}
