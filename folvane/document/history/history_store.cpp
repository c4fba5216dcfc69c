#include "folvane/document/history/history_store.h"

#include "folvane/document/file/file_handle.h"
#include "platform/paths.h"

#include <xxhash.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace folvane {

namespace fs = std::filesystem;

ContentKey ContentKey::Of(std::span<const uint8_t> bytes) {
    const XXH128_hash_t hash = XXH3_128bits(bytes.data(), bytes.size());
    return {hash.low64, hash.high64, bytes.size()};
}

struct ContentKeyBuilder::State {
    XXH3_state_t* state = XXH3_createState();
    ~State() { XXH3_freeState(state); }
};

ContentKeyBuilder::ContentKeyBuilder() : state_(std::make_unique<State>()) {
    XXH3_128bits_reset(state_->state);
}

ContentKeyBuilder::~ContentKeyBuilder() = default;

void ContentKeyBuilder::Add(std::span<const uint8_t> bytes) {
    XXH3_128bits_update(state_->state, bytes.data(), bytes.size());
    size_ += bytes.size();
}

ContentKey ContentKeyBuilder::Key() const {
    const XXH128_hash_t hash = XXH3_128bits_digest(state_->state);
    return {hash.low64, hash.high64, size_};
}

namespace {

// Writes the bytes to a new file; false when any of it fails (the file is
// then gone).
bool writeNewFile(const std::string& path, std::span<const uint8_t> bytes) {
    FileHandle file(std::fopen(path.c_str(), "wbx"));
    if (!file) {
        return false;
    }
    bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    written = std::fclose(file.release()) == 0 && written;
    if (!written) {
        std::error_code ec;
        fs::remove(path, ec);
    }
    return written;
}

} // namespace

StoredPiece::StoredPiece(std::shared_ptr<HistoryStore::Shared> shared, const ContentKey& key,
                         std::span<const uint8_t> bytes)
    : shared_(std::move(shared)), key_(key) {
    HistoryStore::Shared& store = *shared_;
    if (!store.folder.empty() && bytes.size() >= store.spillBytes) {
        if (!store.folderMade) {
            store.folderMade = platform::makeDirs(store.folder);
        }
        if (store.folderMade) {
            const std::string path =
                store.folder + "/piece" + std::to_string(store.nextFile++) + ".dat";
            if (writeNewFile(path, bytes)) {
                path_ = path;
                store.diskBytes += bytes.size();
                return;
            }
        }
    }
    // No file (a full disk, no folder): the bytes stay in memory.
    bytes_.assign(bytes.begin(), bytes.end());
    store.memoryBytes += bytes_.capacity();
}

StoredPiece::~StoredPiece() {
    HistoryStore::Shared& store = *shared_;
    if (path_.empty()) {
        store.memoryBytes -= bytes_.capacity();
    } else {
        std::error_code ec;
        fs::remove(path_, ec);
        store.diskBytes -= key_.size;
    }
    const auto found = store.pieces.find(key_);
    if (found != store.pieces.end() && found->second.expired()) {
        store.pieces.erase(found);
    }
}

bool StoredPiece::AppendTo(std::vector<uint8_t>& out) const {
    if (path_.empty()) {
        out.insert(out.end(), bytes_.begin(), bytes_.end());
        return true;
    }
    FileHandle file(std::fopen(path_.c_str(), "rb"));
    if (!file) {
        return false;
    }
    const std::size_t start = out.size();
    out.resize(start + key_.size);
    if (std::fread(out.data() + start, 1, key_.size, file.get()) != key_.size) {
        out.resize(start);
        return false;
    }
    return true;
}

HistoryStore::HistoryStore(std::string folder, std::size_t spillBytes)
    : shared_(std::make_shared<Shared>()) {
    shared_->folder = std::move(folder);
    shared_->spillBytes = spillBytes;
}

HistoryStore::~HistoryStore() {
    if (shared_->folderMade && shared_.use_count() == 1) {
        std::error_code ec;
        fs::remove(shared_->folder, ec); // only when no piece is left in it
    }
}

Piece HistoryStore::Keep(std::span<const uint8_t> bytes) {
    return Keep(bytes, ContentKey::Of(bytes));
}

Piece HistoryStore::Keep(std::span<const uint8_t> bytes, const ContentKey& key) {
    auto& kept = shared_->pieces[key];
    if (Piece piece = kept.lock()) {
        return piece;
    }
    auto piece = std::make_shared<const StoredPiece>(shared_, key, bytes);
    kept = piece;
    return piece;
}

Piece HistoryStore::KeepFile(const std::string& path) {
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) {
        return nullptr;
    }
    const long length = std::ftell(file.get());
    if (length < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) {
        return nullptr;
    }
    std::vector<uint8_t> bytes(static_cast<std::size_t>(length));
    if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        return nullptr;
    }
    return Keep(bytes);
}

std::size_t HistoryStore::MemoryBytes() const {
    return shared_->memoryBytes;
}

std::size_t HistoryStore::DiskBytes() const {
    return shared_->diskBytes;
}

} // namespace folvane
