/*
 * Cuts byte runs into pieces at places chosen by their content and keeps equal pieces once, in a
 * pack file or, when none can be written, in memory. Keep looks a piece up in an index of weak
 * pointers, so a piece lives as long as its users hold it and takes its index entry along when it
 * goes. Pieces hold their pack and the shared state, so they stay readable after the store itself
 * is gone, and a pack's file is deleted with its last holder.
 */
#include "folvane/document/history/history_store.h"

#include "platform/paths.h"

#include <xxhash.h>

#include <array>
#include <filesystem>
#include <system_error>

namespace folvane {

namespace fs = std::filesystem;

// Equal keys are taken for equal content with no comparison of the bytes; the length is part of
// the key and also tells AppendTo how much to read.
ContentKey ContentKey::Of(std::span<const uint8_t> bytes) {
    const XXH128_hash_t hash = XXH3_128bits(bytes.data(), bytes.size());
    return {hash.low64, hash.high64, bytes.size()};
}

namespace {

// A fixed random value for each byte value (splitmix64 from a fixed seed),
// for the rolling hash that places the cuts.
constexpr std::array<uint64_t, 256> kGear = [] {
    std::array<uint64_t, 256> gear{};
    uint64_t state = 0x6A09E667F3BCC909ull;
    for (uint64_t& value : gear) {
        state += 0x9E3779B97F4A7C15ull;
        uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        value = z ^ (z >> 31);
    }
    return gear;
}();

// A cut where the hash's 13 low bits are zero: one every 8 KiB on average
// past the shortest piece.
constexpr uint64_t kCutMask = (1u << 13) - 1;

// What a piece costs in memory besides its bytes: the piece, its shared
// count and its entry in the store's index.
constexpr std::size_t kBookkeeping = sizeof(StoredPiece) + 96;

} // namespace

// Returns the end of each piece, the last being bytes.size(); empty input gives none. Cuts follow
// content, so after an insertion they tend to fall at the same bytes again and the later pieces
// are shared.
std::vector<std::size_t> PieceEnds(std::span<const uint8_t> bytes) {
    std::vector<std::size_t> ends;
    ends.reserve(bytes.size() / (kMinPiece + kCutMask) + 1);
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t left = bytes.size() - start;
        if (left <= kMinPiece) {
            ends.push_back(bytes.size());
            break;
        }
        const std::size_t limit = start + std::min(left, kMaxPiece);
        std::size_t end = limit;
        uint64_t hash = 0;
        // The search starts past the shortest length; only a final remainder can be that short or
        // shorter.
        for (std::size_t i = start + kMinPiece; i < limit; ++i) {
            // The shift pushes older bytes out of the 13 low bits, so once 13 bytes are in, the
            // test depends on the last 13 alone.
            hash = (hash << 1) + kGear[bytes[i]];
            if ((hash & kCutMask) == 0) {
                // The byte that meets the test belongs to this piece: a hit at byte 9000 gives the
                // end 9001, where the next piece starts.
                end = i + 1;
                break;
            }
        }
        ends.push_back(end);
        start = end;
    }
    return ends;
}

HistoryStore::Pack::Pack(std::shared_ptr<Shared> shared_, std::string path_, std::FILE* writer_)
    : shared(std::move(shared_)), path(std::move(path_)), writer(writer_) {}

// Runs once neither the store nor a piece holds the pack. The size taken off includes a partial
// write, as Append counted it.
HistoryStore::Pack::~Pack() {
    Close();
    std::error_code ec;
    fs::remove(path, ec);
    shared->diskBytes -= size;
}

bool HistoryStore::Pack::Append(std::span<const uint8_t> bytes) {
    if (writer == nullptr) {
        return false;
    }
    const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), writer);
    // Bytes of a short write are counted too, to match what the destructor subtracts.
    size += written;
    shared->diskBytes += written;
    if (written != bytes.size()) {
        Close(); // a full disk: what follows stays in memory
        return false;
    }
    return true;
}

void HistoryStore::Pack::Close() {
    if (writer != nullptr) {
        std::fclose(writer);
        writer = nullptr;
    }
}

StoredPiece::StoredPiece(std::shared_ptr<HistoryStore::Shared> shared, const ContentKey& key,
                         std::span<const uint8_t> bytes)
    : shared_(std::move(shared)), key_(key), bytes_(bytes.begin(), bytes.end()) {
    shared_->memoryBytes += bytes_.capacity() + kBookkeeping;
}

StoredPiece::StoredPiece(std::shared_ptr<HistoryStore::Shared> shared, const ContentKey& key,
                         std::shared_ptr<HistoryStore::Pack> pack, std::size_t offset)
    : shared_(std::move(shared)), key_(key), pack_(std::move(pack)), offset_(offset) {
    shared_->memoryBytes += kBookkeeping;
}

StoredPiece::~StoredPiece() {
    HistoryStore::Shared& store = *shared_;
    store.memoryBytes -= bytes_.capacity() + kBookkeeping;
    const auto found = store.pieces.find(key_);
    // The entry goes only if it has expired; one that leads to a live piece of the same key stays.
    if (found != store.pieces.end() && found->second.expired()) {
        store.pieces.erase(found);
    }
}

StoredPiece::Reader::~Reader() {
    if (file != nullptr) {
        std::fclose(file);
    }
}

bool StoredPiece::AppendTo(std::vector<uint8_t>& out, Reader& reader) const {
    if (!pack_) {
        out.insert(out.end(), bytes_.begin(), bytes_.end());
        return true;
    }
    // The bytes may still be in the writer's buffer, where the separate read handle would not see
    // them.
    if (pack_->writer != nullptr && std::fflush(pack_->writer) != 0) {
        return false;
    }
    if (reader.pack != pack_.get()) {
        if (reader.file != nullptr) {
            std::fclose(reader.file);
        }
        reader.pack = pack_.get();
        reader.file = std::fopen(pack_->path.c_str(), "rb");
    }
    if (reader.file == nullptr ||
        std::fseek(reader.file, static_cast<long>(offset_), SEEK_SET) != 0) {
        return false;
    }
    const std::size_t start = out.size();
    out.resize(start + key_.size);
    if (std::fread(out.data() + start, 1, key_.size, reader.file) != key_.size) {
        // Takes the unfilled tail off again, so out keeps just what it held before.
        out.resize(start);
        return false;
    }
    return true;
}

HistoryStore::HistoryStore(std::string folder) : shared_(std::make_shared<Shared>()) {
    shared_->folder = std::move(folder);
}

HistoryStore::~HistoryStore() {
    Seal();
    // Pieces and packs each hold the shared state, so a count of 1 means none is left. A folder
    // with other files in it is not removed; the error goes to ec.
    if (shared_->folderMade && shared_.use_count() == 1) {
        std::error_code ec;
        fs::remove(shared_->folder, ec); // only when no pack is left in it
    }
}

Piece HistoryStore::Keep(std::span<const uint8_t> bytes) {
    return Keep(bytes, ContentKey::Of(bytes));
}

// key must be that of bytes, since reading back goes by the key's size.
Piece HistoryStore::Keep(std::span<const uint8_t> bytes, const ContentKey& key) {
    Shared& store = *shared_;
    auto& kept = store.pieces[key];
    if (Piece piece = kept.lock()) {
        return piece;
    }
    if (!store.open && !store.folder.empty()) {
        if (!store.folderMade) {
            store.folderMade = platform::makeDirs(store.folder);
        }
        // A name no pack of an earlier store still holds.
        for (int tries = 0; store.folderMade && !store.open && tries < 64; ++tries) {
            std::string path = store.folder + "/pack" + std::to_string(store.nextPack++) + ".dat";
            // The x mode refuses a file that already exists, so the next number is tried.
            if (std::FILE* writer = std::fopen(path.c_str(), "wbx")) {
                store.open = std::make_shared<Pack>(shared_, std::move(path), writer);
            }
        }
    }
    Piece piece;
    if (store.open && store.open->writer != nullptr) {
        // Taken before Append raises the size: in a pack of 12000 bytes a piece of 5000 gets
        // offset 12000, and the size becomes 17000.
        const std::size_t offset = store.open->size;
        if (store.open->Append(bytes)) {
            piece = std::make_shared<const StoredPiece>(shared_, key, store.open, offset);
        }
    }
    if (!piece) {
        piece = std::make_shared<const StoredPiece>(shared_, key, bytes);
    }
    kept = piece;
    return piece;
}

// Besides ending the pack, this breaks a cycle: the shared state holds the open pack and the pack
// holds the shared state, so without it neither would be freed. The next new piece opens another
// pack.
void HistoryStore::Seal() {
    if (shared_->open) {
        shared_->open->Close();
        shared_->open.reset();
    }
}

std::size_t HistoryStore::MemoryBytes() const {
    return shared_->memoryBytes;
}

std::size_t HistoryStore::DiskBytes() const {
    return shared_->diskBytes;
}

} // namespace folvane
