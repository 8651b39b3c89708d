// Executor próprio dos alvos de fuzzing quando o compilador não traz o
// libFuzzer: roda cada arquivo do corpus e depois mutações determinísticas
// deles (sempre as mesmas, de uma semente fixa), até o número de rodadas ou o
// tempo pedidos.
//
//   fuzz_<alvo> <pasta do corpus> [--runs N] [--seconds S] [--seed X]
//
// Um crash ou uma propriedade violada aborta; a entrada que estava em teste
// fica gravada em fuzz-<alvo>-falha.bin, na pasta corrente.

#include "FuzzTarget.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

std::string g_crashFile;
Bytes g_current;

struct Rng {
    uint64_t s;
    uint64_t next()
    {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
    size_t below(size_t n) { return n == 0 ? 0 : size_t(next() % n); }
};

// Bytes que os decodificadores tratam de forma especial.
const uint8_t kInteresting[] = {0x00, 0x02, 0x03, 0x0A, 0x0D, 0x20, 0x22, 0x26, 0x2F, 0x30, 0x3B,
                                0x3C, 0x3D, 0x3E, 0x5B, 0x5D, 0x7B, 0x7D, 0x7F, 0x80, 0xC3, 0xEF,
                                0xFF};

void mutate(Bytes& b, Rng& rng, const std::vector<Bytes>& corpus, size_t maxSize)
{
    const int steps = 1 + int(rng.below(6));
    for (int i = 0; i < steps; ++i) {
        switch (rng.below(8)) {
        case 0:   // um bit
            if (!b.empty())
                b[rng.below(b.size())] ^= uint8_t(1u << rng.below(8));
            break;
        case 1:   // um byte especial
            if (!b.empty())
                b[rng.below(b.size())] = kInteresting[rng.below(sizeof kInteresting)];
            break;
        case 2:   // inserção
            b.insert(b.begin() + rng.below(b.size() + 1),
                     rng.below(2) ? kInteresting[rng.below(sizeof kInteresting)] : uint8_t(rng.next()));
            break;
        case 3:   // remoção de um trecho
            if (!b.empty()) {
                const size_t at = rng.below(b.size());
                const size_t n = 1 + rng.below(std::min<size_t>(16, b.size() - at));
                b.erase(b.begin() + at, b.begin() + at + n);
            }
            break;
        case 4:   // trecho repetido
            if (!b.empty()) {
                const size_t at = rng.below(b.size());
                const size_t n = 1 + rng.below(std::min<size_t>(64, b.size() - at));
                const Bytes chunk(b.begin() + at, b.begin() + at + n);
                b.insert(b.begin() + rng.below(b.size() + 1), chunk.begin(), chunk.end());
            }
            break;
        case 5:   // emenda com outro arquivo do corpus
            if (!corpus.empty()) {
                const Bytes& other = corpus[rng.below(corpus.size())];
                if (!other.empty()) {
                    const size_t from = rng.below(other.size());
                    const size_t n = 1 + rng.below(other.size() - from);
                    b.insert(b.begin() + rng.below(b.size() + 1), other.begin() + from,
                             other.begin() + from + n);
                }
            }
            break;
        case 6:   // corte
            if (!b.empty())
                b.resize(rng.below(b.size()));
            break;
        default:  // byte qualquer
            if (!b.empty())
                b[rng.below(b.size())] = uint8_t(rng.next());
            break;
        }
    }
    if (b.size() > maxSize)
        b.resize(maxSize);
}

void run(const Bytes& input)
{
    g_current = input;
    LLVMFuzzerTestOneInput(input.data(), input.size());
}

extern "C" void saveCurrent(int sig)
{
    if (!g_crashFile.empty()) {
        if (FILE* f = std::fopen(g_crashFile.c_str(), "wb")) {
            std::fwrite(g_current.data(), 1, g_current.size(), f);
            std::fclose(f);
        }
        std::fprintf(stderr, "entrada em teste gravada em %s\n", g_crashFile.c_str());
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "uso: " << argv[0] << " <pasta do corpus> [--runs N] [--seconds S] [--seed X]\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    long runs = 20000;
    double seconds = 5;
    uint64_t seed = 0x5EED2026;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string opt = argv[i];
        if (opt == "--runs")
            runs = std::atol(argv[i + 1]);
        else if (opt == "--seconds")
            seconds = std::atof(argv[i + 1]);
        else if (opt == "--seed")
            seed = std::strtoull(argv[i + 1], nullptr, 0);
    }
    g_crashFile = std::filesystem::path(argv[0]).filename().string() + "-falha.bin";
    std::signal(SIGABRT, saveCurrent);
    std::signal(SIGSEGV, saveCurrent);
    std::signal(SIGFPE, saveCurrent);

    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.is_regular_file())
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());   // a mesma ordem em toda máquina
    if (files.empty()) {
        std::cerr << "corpus vazio: " << dir << "\n";
        return 2;
    }
    std::vector<Bytes> corpus;
    size_t maxSize = 4096;
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        maxSize = std::max(maxSize, corpus.back().size() * 2);
        run(corpus.back());
    }

    const auto start = std::chrono::steady_clock::now();
    const auto budget = std::chrono::duration<double>(seconds);
    Rng rng{seed ? seed : 1};
    long done = 0;
    for (; done < runs; ++done) {
        if ((done & 63) == 0 && std::chrono::steady_clock::now() - start > budget)
            break;
        Bytes b = corpus[size_t(done) % corpus.size()];
        mutate(b, rng, corpus, maxSize);
        run(b);
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << files.size() << " arquivos do corpus e " << done << " mutações em " << took
              << " s, sem falhas\n";
    return 0;
}
