// The tangram program's readers on arbitrary bytes: the first byte picks the
// reader (a picture, work in progress or a puzzle), the rest is the file. A
// file that is read must be one the program can show: a picture of a sane
// size with every pixel there, pieces of three and four vertices.

#include "simulations/geometry/tangram/files/tangram_file.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace simulations::tangram;
    if (size < 1)
        return 0;
    const std::span<const std::uint8_t> file(data + 1, size - 1);
    const auto checkPicture = [](const StoredPicture& p) {
        if (p.width <= 0 || p.height <= 0 || p.width > kMaxPictureSide ||
            p.height > kMaxPictureSide ||
            p.pixels.size() != static_cast<std::size_t>(p.width) * p.height)
            std::abort();
    };
    switch (data[0] % 3) {
    case 0:
        if (const auto picture = ReadPictureFile(file))
            checkPicture(*picture);
        break;
    default:
        if (const auto work = ReadWorkFile(
                data[0] % 3 == 1 ? TangramFileKind::Work : TangramFileKind::Puzzle, file)) {
            checkPicture(work->picture);
            for (int i = 0; i < 7; ++i)
                if (work->pieces[i].count != (i < 5 ? 3 : 4))
                    std::abort();
            if (work->title.size() > kTitleBytes || work->name.size() > kNameBytes)
                std::abort();
        }
        break;
    }
    return 0;
}
