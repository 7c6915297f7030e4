// Private helper of the costing engine: the hash map of a posting working
// set. A replay looks up an item's record and its layer lists for every
// line among hundreds of thousands of them, so each lookup should cost one
// cache miss for the index and one for the value: the entries live in a
// deque (they never move, so references stay valid while entries are
// added) and the index is an open-addressed table holding each key beside
// its entry's number.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace arvo::costing {

template <class K, class V, class Hash, class Eq = std::equal_to<K>>
class StableMap {
public:
    using value_type = std::pair<K, V>;

    // The entry of k, or nullptr.
    value_type* find(const K& k) {
        if (slots_.empty()) return nullptr;
        for (size_t i = Hash()(k) & mask_;; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.entry == kEmpty) return nullptr;
            if (Eq()(s.key, k)) return &entries_[s.entry];
        }
    }
    // Asks the processor for k's index line (step 0) or, once that is in
    // the cache, for its entry (step 1); nothing changes.
    void prefetch(const K& k, int step) {
        if (slots_.empty()) return;
        if (step == 0) {
            __builtin_prefetch(&slots_[Hash()(k) & mask_]);
        } else if (const value_type* e = find(k)) {
            const char* b = reinterpret_cast<const char*>(e);
            for (size_t at = 0; at < sizeof(value_type); at += 64) __builtin_prefetch(b + at);
        }
    }
    V& at(const K& k) {
        if (value_type* e = find(k)) return e->second;
        throw std::out_of_range("StableMap::at");
    }
    // The value of k, a default one added when there is none.
    V& operator[](const K& k) {
        if (value_type* e = find(k)) return e->second;
        if ((entries_.size() + 1) * 2 > slots_.size()) grow();
        entries_.emplace_back(k, V{});
        place(k, static_cast<std::uint32_t>(entries_.size() - 1));
        return entries_.back().second;
    }
    void clear() {
        entries_.clear();
        slots_.clear();
        mask_ = 0;
    }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    // In the order the entries were added.
    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    struct Slot {
        K key{};
        std::uint32_t entry = kEmpty;
    };

    void place(const K& k, std::uint32_t entry) {
        size_t i = Hash()(k) & mask_;
        while (slots_[i].entry != kEmpty) i = (i + 1) & mask_;
        slots_[i] = {k, entry};
    }
    void grow() {
        const size_t n = slots_.empty() ? 64 : slots_.size() * 2;
        slots_.assign(n, Slot{});
        mask_ = n - 1;
        for (size_t e = 0; e < entries_.size(); ++e) place(entries_[e].first, static_cast<std::uint32_t>(e));
    }

    std::deque<value_type> entries_;
    std::vector<Slot> slots_;  // a power of two long, at most half used
    size_t mask_ = 0;
};

}  // namespace arvo::costing
