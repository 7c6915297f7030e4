// The replay's read-ahead: the lines of a chunk of entries read in one pass
// per kind of line, ahead of posting them, so that a replay of tens of
// thousands of entries does not run one query per entry.
//
// Only the columns a posting reads are read (LineKind::postedColumns, by
// position); the Old/New sets the posting recomputes and the fields shown
// only for display stay at their defaults. Each line comes with its rowid,
// by which the posting writes its Old/New values (one b-tree search instead
// of two). Lines read ahead are taken once; a caller that changes lines
// meanwhile must not use it.
//
// The tuning of this file is measured on the replay benchmark
// (bench/recalc_bench.cpp, BM_RecalcAll); each constant says what it rests on.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "costing/LedgerTypes.h"
#include "platform/StatementCache.h"

namespace arvo::costing {

class LineReadAhead {
public:
    // Entries a replay reads ahead at a time. The generated ledgers have
    // ten lines an entry, so a chunk is some 2,500 lines in memory (about
    // half a megabyte of line structs): small beside the pages of the file
    // the run reads, large enough that the per-chunk statements are a small
    // share.
    static constexpr std::int64_t kEntries = 256;

    explicit LineReadAhead(db::Database& db) : statements_(db) {}

    // Reads the lines of these entries (of any kind; those read already are
    // skipped), each entry's in the order of its kind's posting.
    void read(const std::vector<const LedgerHeader*>& entries);
    // Takes lines the caller read (from LineKind::postedColumns): each
    // entry gets just these of its lines (an item-scoped replay posts no
    // others), in the order of its kind's posting.
    // `withStoredValues`: the lines hold their rows' Old/New values.
    void give(std::vector<ReadLine> lines, bool withStoredValues = false);
    // Moves the entry's lines and their rowids out; false when the entry was
    // not read ahead. `storedValues` (may be null) tells whether the lines
    // hold their rows' Old/New values.
    bool take(std::int64_t ledgerId, std::vector<LedgerLine>& lines, std::vector<std::int64_t>& rowids,
              bool* storedValues = nullptr);
    // Forgets the lines read ahead.
    void drop() {
        lines_.clear();
        rowids_.clear();
        valued_.clear();
    }
    // Forgets the lines and the prepared statements (after a rollback).
    void clear() {
        drop();
        statements_.clear();
    }

private:
    db::StatementCache statements_;
    std::unordered_map<std::int64_t, std::vector<LedgerLine>> lines_;  // by LedgerID, posting order
    std::unordered_map<std::int64_t, std::vector<std::int64_t>> rowids_;
    std::unordered_set<std::int64_t> valued_;  // entries whose lines hold their stored values
};

}  // namespace arvo::costing
