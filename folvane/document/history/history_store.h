#pragma once
// The store of the history's bytes: immutable pieces of page records, each
// kept once however many snapshots hold it, known by the 128-bit hash of its
// bytes. A small piece stays in memory; a large one (a picture's record, a
// whole page file) goes to a file of the store's folder, so that the
// history of a binder full of pictures keeps little in memory. A piece
// lives while a snapshot holds it.

#include <cstddef>
#include <cstdint>
#include <functional>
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

// The key of bytes that arrive in parts.
class ContentKeyBuilder {
public:
    ContentKeyBuilder();
    ~ContentKeyBuilder();
    ContentKeyBuilder(const ContentKeyBuilder&) = delete;
    ContentKeyBuilder& operator=(const ContentKeyBuilder&) = delete;
    void Add(std::span<const uint8_t> bytes);
    ContentKey Key() const;

private:
    struct State;
    std::unique_ptr<State> state_;
    std::size_t size_ = 0;
};

class StoredPiece;
using Piece = std::shared_ptr<const StoredPiece>;

class HistoryStore {
public:
    // Pieces of spillBytes or more go to files in folder (made when the
    // first one is written; an empty folder keeps everything in memory).
    explicit HistoryStore(std::string folder, std::size_t spillBytes = 64 * 1024);
    // Pieces still held elsewhere keep their files until they go.
    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    // The piece of these bytes: the one already kept, or a new one.
    Piece Keep(std::span<const uint8_t> bytes);
    Piece Keep(std::span<const uint8_t> bytes, const ContentKey& key);
    // The piece of a file's bytes, read whole; null when it cannot be read.
    Piece KeepFile(const std::string& path);

    // Bytes held in memory and in files by the pieces alive.
    std::size_t MemoryBytes() const;
    std::size_t DiskBytes() const;
    const std::string& folder() const { return shared_->folder; }

    struct Shared {
        std::string folder;
        std::size_t spillBytes = 0;
        bool folderMade = false;
        uint64_t nextFile = 0;
        std::size_t memoryBytes = 0;
        std::size_t diskBytes = 0;
        std::unordered_map<ContentKey, std::weak_ptr<const StoredPiece>, ContentKeyHash> pieces;
    };

private:
    std::shared_ptr<Shared> shared_;
};

// One piece of bytes, in memory or in its file.
class StoredPiece {
public:
    StoredPiece(std::shared_ptr<HistoryStore::Shared> shared, const ContentKey& key,
                std::span<const uint8_t> bytes);
    ~StoredPiece();
    StoredPiece(const StoredPiece&) = delete;
    StoredPiece& operator=(const StoredPiece&) = delete;

    const ContentKey& key() const { return key_; }
    std::size_t size() const { return key_.size; }
    // Appends the bytes to out; false when the piece's file cannot be read.
    bool AppendTo(std::vector<uint8_t>& out) const;
    // The file that holds the bytes; empty for a piece in memory.
    const std::string& path() const { return path_; }

private:
    std::shared_ptr<HistoryStore::Shared> shared_;
    ContentKey key_;
    std::vector<uint8_t> bytes_;
    std::string path_;
};

} // namespace folvane
