#pragma once
// The store of the history's bytes: immutable pieces of page records, each
// kept once however many snapshots hold it, known by the 128-bit hash of its
// bytes. A record is cut into pieces where its content says (a rolling hash
// of the last bytes), so that two records that differ in one object, or a
// page's record and the same page's file, share every piece away from the
// difference, wherever the pieces lie in them.
//
// The pieces live in pack files of the store's folder, one file for the new
// pieces of each snapshot, so that the history of a binder full of pictures
// keeps almost nothing in memory; a pack goes when its last piece goes. With
// no folder (or a file that cannot be written) the bytes stay in memory.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace folvane {

// The identity of some bytes: their hash and their count.
struct ContentKey {
    uint64_t low = 0;
    uint64_t high = 0;
    std::size_t size = 0;

    bool operator==(const ContentKey&) const = default;
    static ContentKey Of(std::span<const uint8_t> bytes);
};

struct ContentKeyHash {
    std::size_t operator()(const ContentKey& key) const noexcept {
        return static_cast<std::size_t>(key.low ^ (key.high * 0x9E3779B97F4A7C15ull));
    }
};

// Where bytes are cut into pieces: after each byte where the rolling hash
// of the bytes before says so, the pieces at least kMinPiece and at most
// kMaxPiece long (the last one shorter). The end of every piece, in order.
inline constexpr std::size_t kMinPiece = 2 * 1024;
inline constexpr std::size_t kMaxPiece = 64 * 1024;
std::vector<std::size_t> PieceEnds(std::span<const uint8_t> bytes);

class StoredPiece;
using Piece = std::shared_ptr<const StoredPiece>;

class HistoryStore {
public:
    // folder: where the packs go (made when the first is written); empty
    // keeps everything in memory.
    explicit HistoryStore(std::string folder);
    // Pieces still held elsewhere keep their packs until they go.
    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    // The piece of these bytes: the one already kept, or a new one.
    Piece Keep(std::span<const uint8_t> bytes);
    Piece Keep(std::span<const uint8_t> bytes, const ContentKey& key);
    // The pieces kept from here on go to a new pack.
    void Seal();

    // Bytes the pieces alive hold in memory (their bytes and bookkeeping),
    // and the size of the packs they hold in files.
    std::size_t MemoryBytes() const;
    std::size_t DiskBytes() const;
    const std::string& folder() const { return shared_->folder; }

    struct Pack;
    struct Shared {
        std::string folder;
        bool folderMade = false;
        uint64_t nextPack = 0;
        std::size_t memoryBytes = 0;
        std::size_t diskBytes = 0;
        std::shared_ptr<Pack> open; // the pack new pieces are appended to
        std::unordered_map<ContentKey, std::weak_ptr<const StoredPiece>, ContentKeyHash> pieces;
    };

private:
    std::shared_ptr<Shared> shared_;
};

// A file of pieces, written while it is the store's open pack.
struct HistoryStore::Pack {
    Pack(std::shared_ptr<Shared> shared, std::string path, std::FILE* writer);
    ~Pack();
    Pack(const Pack&) = delete;
    Pack& operator=(const Pack&) = delete;
    // Appends bytes; false when they could not be written whole.
    bool Append(std::span<const uint8_t> bytes);
    void Close();

    std::shared_ptr<Shared> shared;
    std::string path;
    std::FILE* writer = nullptr;
    std::size_t size = 0;
};

// One piece of bytes, in memory or in its pack.
class StoredPiece {
public:
    // In memory.
    StoredPiece(std::shared_ptr<HistoryStore::Shared> shared, const ContentKey& key,
                std::span<const uint8_t> bytes);
    // At offset in pack.
    StoredPiece(std::shared_ptr<HistoryStore::Shared> shared, const ContentKey& key,
                std::shared_ptr<HistoryStore::Pack> pack, std::size_t offset);
    ~StoredPiece();
    StoredPiece(const StoredPiece&) = delete;
    StoredPiece& operator=(const StoredPiece&) = delete;

    const ContentKey& key() const { return key_; }
    std::size_t size() const { return key_.size; }
    // The pack last read, kept open for the next piece of the same pack.
    struct Reader {
        const HistoryStore::Pack* pack = nullptr;
        std::FILE* file = nullptr;
        Reader() = default;
        ~Reader();
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;
    };
    // Appends the bytes to out; false when the piece's pack cannot be read.
    bool AppendTo(std::vector<uint8_t>& out, Reader& reader) const;
    bool AppendTo(std::vector<uint8_t>& out) const {
        Reader reader;
        return AppendTo(out, reader);
    }
    // Whether the bytes are in a pack file.
    bool InFile() const { return pack_ != nullptr; }

private:
    std::shared_ptr<HistoryStore::Shared> shared_;
    ContentKey key_;
    std::vector<uint8_t> bytes_;
    std::shared_ptr<HistoryStore::Pack> pack_;
    std::size_t offset_ = 0;
};

} // namespace folvane
