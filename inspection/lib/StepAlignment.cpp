//===- StepAlignment.cpp - Steps of two pipelines paired in linear memory -===//
//
// The alignment alignSteps promises is a path through the grid whose rows
// are A's steps and columns B's: from each cell it takes the move that keeps
// the score (pairs, then likeness) best, preferring to pair the two steps,
// then to pass A's step (removed), then B's (added). A full table of scores
// traces it directly; here no table is kept:
//
// - Division: one backward sweep over a rectangle, two rows at a time, finds
//   where that path first reaches each of some rows spread over it (every
//   cell carries the column where its own path reaches the next such row,
//   and each such row keeps, per cell, where its path goes on to), and each
//   piece between them is aligned alike. The path of a piece is the whole
//   path's stretch in it, since the moves that stay best inside a rectangle
//   whose corners the path runs through are the moves that stay best
//   overall. Memory: two rows, and the rows kept, as many as a share of the
//   budget holds; with one kept row this is Hirschberg's halving, with many
//   the pieces are soon small.
// - A band of diagonals: a path with P pairs makes |A|-P moves down and
//   |B|-P right, so it keeps to the diagonals (column minus row) from
//   -(|A|-P) to |B|-P. A sweep of a narrow band yields an alignment with
//   some P; every best path has at least as many pairs, so it lies in the
//   band that P gives, and the sweeps go over that band only. Two pipelines
//   that differ in a few steps cost a few diagonals.
// - A budget of cells: when that band holds more cells than the budget, the
//   alignment is no longer the best but one found in bounded work: steps
//   alike at both ends pair off, and what lies between them is aligned in
//   the band around its own diagonal that the budget affords.
//
//===----------------------------------------------------------------------===//
#include "inspection/PipelineDiff.h"

#include "StepAlignment.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>

namespace vgp {

namespace {

/// A score: the pairs of an alignment in the upper 32 bits, the likeness of
/// its paired steps below them, so that comparing scores compares pairs
/// first. Likeness sums stay below 2^32: each pair adds at most one point
/// more than its A step has fields, and 2^32 steps and fields would fill
/// hundreds of gigabytes before the alignment began.
using Score = int64_t;
constexpr Score kOnePair = Score{1} << 32;
/// A cell the band leaves no way to the rectangle's far corner from.
constexpr Score kUnreachable = INT64_MIN / 2;
/// The share of the cell budget that may hold where paths cross rows.
constexpr size_t kCrossingShare = 256;

struct TextPair {
  std::string_view first;
  std::string_view second;
  bool operator==(const TextPair &other) const {
    return first == other.first && second == other.second;
  }
};

struct TextPairHash {
  size_t operator()(const TextPair &pair) const {
    std::hash<std::string_view> hash;
    return hash(pair.first) * 1000003u ^ hash(pair.second);
  }
};

struct NumberedTextHash {
  size_t operator()(const std::pair<uint32_t, std::string_view> &pair) const {
    return pair.first * size_t{1000003u} ^ std::hash<std::string_view>()(pair.second);
  }
};

struct FieldHash {
  size_t operator()(const RecordField *field) const {
    size_t hash = std::hash<std::string>()(field->name) * 31u + field->value.index();
    std::visit(
        [&](const auto &value) {
          using Value = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<Value, std::vector<std::string>>) {
            for (const std::string &element : value)
              hash = hash * 1000003u ^ std::hash<std::string>()(element);
          } else {
            hash = hash * 1000003u ^ std::hash<Value>()(value);
          }
        },
        field->value);
    return hash;
  }
};

struct FieldEqual {
  bool operator()(const RecordField *a, const RecordField *b) const { return *a == *b; }
};

struct NumbersHash {
  size_t operator()(const std::vector<uint32_t> &numbers) const {
    size_t hash = numbers.size();
    for (uint32_t number : numbers)
      hash = hash * 1000003u ^ number;
    return hash;
  }
};

/// Numbers the distinct values of one kind, in the order first seen.
template <typename Key, typename Hash, typename Equal = std::equal_to<Key>> class Numbering {
public:
  uint32_t operator()(const Key &key) {
    return numbers.try_emplace(key, static_cast<uint32_t>(numbers.size())).first->second;
  }
  const uint32_t *find(const Key &key) const {
    auto found = numbers.find(key);
    return found == numbers.end() ? nullptr : &found->second;
  }

private:
  std::unordered_map<Key, uint32_t, Hash, Equal> numbers;
};

} // namespace

namespace detail {

/// The numbers of each kind of thing the steps hold, and what each distinct
/// content is.
struct ComparedSteps::Numbers {
  Numbering<std::string_view, std::hash<std::string_view>> paths;
  std::deque<AnchorPath> keptPaths;
  Numbering<std::pair<uint32_t, std::string_view>, NumberedTextHash> keys;
  Numbering<TextPair, TextPairHash> origins;
  Numbering<const RecordField *, FieldHash, FieldEqual> fields;
  std::deque<RecordField> keptFields;
  /// A content's origin and field numbers in order, and its number.
  Numbering<std::vector<uint32_t>, NumbersHash> contentNumbers;
  /// Scratch for one step.
  std::vector<uint32_t> ordered;
};

ComparedSteps::ComparedSteps() : numbers(std::make_unique<Numbers>()) {}
ComparedSteps::~ComparedSteps() = default;

uint32_t ComparedSteps::pathNumber(const AnchorPath &path) {
  if (const uint32_t *known = numbers->paths.find(path.str()))
    return *known;
  // The map's key views the kept copy, which stays where it is.
  numbers->keptPaths.push_back(path);
  return numbers->paths(numbers->keptPaths.back().str());
}

void ComparedSteps::reserve(Side side, size_t steps) {
  Steps &held = side == A ? sideA : sideB;
  held.key.reserve(steps);
  held.content.reserve(steps);
}

void ComparedSteps::addStep(Side side, uint32_t path, const PipelineStep &step) {
  add(side, path, step.pass, step.constructor, step.record, step.fields, nullptr);
}

void ComparedSteps::addPass(Side side, uint32_t path, const vorn::Pass &pass) {
  std::vector<RecordField> fields = recordFields(pass);
  const quor::StringRef argument = pass.getArgument(), constructor = pass.getConstructorName(),
                        record = pass.getRecordName();
  add(side, path, {argument.data(), argument.size()}, {constructor.data(), constructor.size()},
      {record.data(), record.size()}, fields, &fields);
}

void ComparedSteps::add(Side side, uint32_t path, std::string_view pass,
                        std::string_view constructor, std::string_view record,
                        const std::vector<RecordField> &fields, std::vector<RecordField> *movable) {
  Numbers &n = *numbers;
  Steps &steps = side == A ? sideA : sideB;
  steps.key.push_back(n.keys({path, pass}));
  std::vector<uint32_t> &ordered = n.ordered;
  ordered.assign(1, n.origins({constructor, record}));
  for (size_t k = 0; k < fields.size(); ++k) {
    if (const uint32_t *known = n.fields.find(&fields[k])) {
      ordered.push_back(*known);
      continue;
    }
    // A field no step had: kept, unless it is the caller's to keep. Its
    // value moves (a long list is not copied); its name stays for the
    // lookups by name below.
    const RecordField *kept = &fields[k];
    if (movable) {
      RecordField &field = (*movable)[k];
      n.keptFields.push_back({field.name, std::move(field.value)});
      kept = &n.keptFields.back();
    }
    ordered.push_back(n.fields(kept));
  }
  if (const uint32_t *known = n.contentNumbers.find(ordered)) {
    steps.content.push_back(*known);
    return;
  }
  Content content;
  content.origin = ordered[0];
  std::vector<uint32_t> &flat = flatFields;
  content.fields = flat.size();
  flat.insert(flat.end(), ordered.begin() + 1, ordered.end());
  content.firstFields = flat.size();
  for (size_t k = 0; k < fields.size(); ++k)
    if (findField(fields, fields[k].name) == &fields[k].value)
      flat.push_back(ordered[k + 1]);
  content.end = flat.size();
  auto at = [&](size_t offset) { return flat.begin() + static_cast<ptrdiff_t>(offset); };
  std::sort(at(content.fields), at(content.firstFields));
  std::sort(at(content.firstFields), at(content.end));
  content.selfLikeness = 1 + sharedFields(flat.data() + content.fields, flat.data() + content.firstFields,
                                          flat.data() + content.firstFields, flat.data() + content.end);
  contents.push_back(content);
  steps.content.push_back(n.contentNumbers(ordered));
}

void ComparedSteps::prepare() {
  // A table of at most a million entries, which the sweeps read instead
  // of merging two lists of fields for each pair of cells.
  constexpr size_t kMostTabled = size_t{1} << 10;
  const size_t count = contents.size();
  if (count > kMostTabled || !likenessTable.empty())
    return;
  likenessTable.resize(count * count);
  for (uint32_t a = 0; a < count; ++a)
    for (uint32_t b = 0; b < count; ++b)
      likenessTable[a * count + b] = contentLikeness(a, b);
}

} // namespace detail

namespace {

using detail::AlignmentSink;
using detail::ComparedSteps;

/// Rows [top, bottom] (steps of A; row |A| is past the last) by columns
/// [left, right] (steps of B).
struct Rectangle {
  size_t top, left, bottom, right;
};

/// The cells a sweep may visit: in row i, the columns from `before` left to
/// `after` right of a centre that runs in a straight line from `left` at
/// row `top` to `right` at row `bottom` of its rectangle. With a slope of 1
/// it is a band of diagonals.
struct Band {
  Rectangle area;
  size_t rise = 1, run = 1;
  size_t before = 0, after = 0;

  size_t centre(size_t row) const { return area.left + (row - area.top) * rise / run; }
  size_t first(size_t row) const {
    size_t c = centre(row);
    return c - area.left > before ? c - before : area.left;
  }
  size_t last(size_t row) const { return std::min(area.right, centre(row) + after); }

  /// How many cells the band holds, counted up to just past `limit`.
  size_t cells(size_t limit) const {
    size_t counted = 0;
    for (size_t row = area.top; row <= area.bottom && counted <= limit; ++row)
      counted += last(row) - first(row) + 1;
    return counted;
  }
};

/// The diagonals from `below` under to `above` over the one through the
/// rectangle's top-left corner.
Band diagonalBand(const Rectangle &area, size_t below, size_t above) {
  Band band;
  band.area = area;
  band.before = std::min(below, area.bottom - area.top);
  band.after = std::min(above, area.right - area.left);
  return band;
}

enum class Move : uint8_t { Pair, Remove, Add };

struct Cell {
  Score best;
  /// Where this cell's path first reaches a row the sweep marks.
  size_t entry;
};

class Aligner {
public:
  Aligner(const ComparedSteps &compared, size_t cellBudget, AlignmentSink &sink)
      : compared(compared), cells(compared.cells()), crossingCells(cellBudget / kCrossingShare),
        sink(sink) {}

  /// A band of at most `budget` cells that holds every best path across
  /// `area`; none when the probes, each within the budget, cannot vouch for
  /// one that narrow.
  std::optional<Band> bestPathBand(const Rectangle &area, size_t budget) {
    size_t rows = area.bottom - area.top, columns = area.right - area.left;
    // One row is aligned without a sweep, a move per column: a probe of
    // it would sweep two rows of cells as wide as the other side is long.
    if (rows <= 1) {
      Band whole = diagonalBand(area, rows, columns);
      if (whole.cells(budget) <= budget)
        return whole;
    }
    size_t belowNeeded = rows > columns ? rows - columns : 0;
    size_t aboveNeeded = columns > rows ? columns - rows : 0;
    for (size_t slack = 8;; slack *= 4) {
      Band probe = diagonalBand(area, belowNeeded + slack, aboveNeeded + slack);
      if (probe.cells(budget) > budget)
        return std::nullopt;
      std::vector<size_t> none;
      size_t pairs = static_cast<size_t>(sweep(probe, area, none, none) / kOnePair);
      // This ends: once the probe is the whole rectangle, `sure` lies in it
      // and so within the budget.
      Band sure = diagonalBand(area, rows - pairs, columns - pairs);
      if (sure.cells(budget) <= budget)
        return sure;
    }
  }

  /// The band around the diagonal of `area` that `budget` affords, wide
  /// enough to cross it.
  static Band budgetBand(const Rectangle &area, size_t budget) {
    size_t rows = area.bottom - area.top, columns = area.right - area.left;
    Band band;
    band.area = area;
    band.rise = columns;
    band.run = std::max<size_t>(rows, 1);
    // The centre moves at most this many columns a row; a band as wide
    // keeps a way down from every row.
    size_t stride = (columns + band.run - 1) / band.run;
    band.before = band.after = std::max(stride / 2 + 1, budget / (2 * (rows + 1)));
    return band;
  }

  /// Appends the path across `area` within `band`.
  void align(const Band &band, const Rectangle &area) {
    size_t rows = area.bottom - area.top;
    if (rows <= 1) {
      alignOneRow(band, area);
      return;
    }
    // As many rows, evenly spaced, as the scratch for crossings affords at
    // this width: one sweep divides the rectangle into that many and one
    // more, and each is aligned alike.
    size_t width = std::min(area.right - area.left, band.before + band.after) + 1;
    size_t count = std::clamp<size_t>(crossingCells / width, 1, rows - 1);
    std::vector<size_t> rowsCrossed(count);
    for (size_t k = 0; k < count; ++k)
      rowsCrossed[k] = area.top + rows * (k + 1) / (count + 1);
    std::vector<size_t> columns(count);
    sweep(band, area, rowsCrossed, columns);
    size_t top = area.top, left = area.left;
    for (size_t k = 0; k < count; ++k) {
      align(band, {top, left, rowsCrossed[k], columns[k]});
      top = rowsCrossed[k];
      left = columns[k];
    }
    align(band, {top, left, area.bottom, area.right});
  }

  bool identical(size_t i, size_t j) const { return compared.identical(i, j); }

  void pair(size_t i, size_t j) { sink.step(i, j); }

private:
  Score pairValue(size_t i, size_t j, Score target) const {
    if (target == kUnreachable || cells.keyA[i] != cells.keyB[j])
      return kUnreachable;
    const uint32_t points =
        cells.likeness ? cells.likeness[cells.contentA[i] * cells.contents + cells.contentB[j]]
                       : compared.likeness(i, j);
    return target + kOnePair + points;
  }

  /// The preferred best move of a cell, given the score of each move's
  /// target (kUnreachable where the move leaves the band).
  static Move bestMove(Score add, Score remove, Score pair, Score &best) {
    Move move = Move::Add;
    best = add;
    if (remove >= best) {
      move = Move::Remove;
      best = remove;
    }
    if (pair >= best) {
      move = Move::Pair;
      best = pair;
    }
    return move;
  }

  /// The columns of `row` that both the band and `area` hold.
  static std::pair<size_t, size_t> columnsOf(const Band &band, const Rectangle &area, size_t row) {
    return {std::max(area.left, band.first(row)), std::min(area.right, band.last(row))};
  }

  /// Sweeps `area` from its bottom-right corner up to its top row and
  /// returns the top-left cell's best score to the far corner. For each of
  /// `rowsCrossed` (ascending, inside the rectangle), `columns` receives the
  /// column where that cell's path first reaches the row.
  Score sweep(const Band &band, const Rectangle &area, const std::vector<size_t> &rowsCrossed,
              std::vector<size_t> &columns) {
    // Each cell carries the column where its path first reaches the next
    // row crossed at or below it; each row crossed keeps, for each of its
    // cells, that column of the row crossed after it.
    size_t next = rowsCrossed.size();
    std::vector<size_t> keptStart(next), keptFirst(next);
    kept.clear();
    kept.reserve(next * (std::min(area.right - area.left, band.before + band.after) + 1));
    auto [belowFirst, belowLast] = columnsOf(band, area, area.bottom);
    below.assign(belowLast - belowFirst + 1, Cell{kUnreachable, 0});
    for (size_t j = belowLast + 1; j-- > belowFirst;)
      below[j - belowFirst] = {belowLast == area.right ? 0 : kUnreachable, 0};
    for (size_t i = area.bottom; i-- > area.top;) {
      auto [first, last] = columnsOf(band, area, i);
      bool crossed = next > 0 && i == rowsCrossed[next - 1];
      if (crossed) {
        --next;
        keptStart[next] = kept.size();
        keptFirst[next] = first;
        kept.resize(kept.size() + last - first + 1);
      }
      current.resize(last - first + 1);
      for (size_t j = last + 1; j-- > first;) {
        const Cell *add = j < last ? &current[j + 1 - first] : nullptr;
        const Cell *remove = j >= belowFirst ? &below[j - belowFirst] : nullptr;
        const Cell *pair = j < area.right && j + 1 >= belowFirst && j + 1 <= belowLast
                               ? &below[j + 1 - belowFirst]
                               : nullptr;
        Score best;
        Move move = bestMove(add ? add->best : kUnreachable, remove ? remove->best : kUnreachable,
                             pair ? pairValue(i, j, pair->best) : kUnreachable, best);
        const Cell *target = move == Move::Pair ? pair : move == Move::Remove ? remove : add;
        size_t entry = target ? target->entry : 0;
        if (crossed) {
          // A cell to the right in this row carries itself by now; what it
          // kept is where its path goes on to.
          size_t *keptHere = &kept[keptStart[next] + j - first];
          *keptHere = move == Move::Add && target ? keptHere[1] : entry;
          entry = j;
        }
        current[j - first] = {best, entry};
      }
      std::swap(below, current);
      belowFirst = first;
      belowLast = last;
    }
    const Cell &topLeft = below[area.left - belowFirst];
    for (size_t k = 0; k < rowsCrossed.size(); ++k)
      columns[k] =
          k == 0 ? topLeft.entry : kept[keptStart[k - 1] + columns[k - 1] - keptFirst[k - 1]];
    return topLeft.best;
  }

  /// Appends the path across an `area` of at most two rows.
  void alignOneRow(const Band &band, const Rectangle &area) {
    size_t j = area.left;
    if (area.bottom > area.top) {
      auto [belowFirst, belowLast] = columnsOf(band, area, area.bottom);
      auto [first, last] = columnsOf(band, area, area.top);
      Score reachable = belowLast == area.right ? 0 : kUnreachable;
      moves.resize(last - first + 1);
      Score toTheRight = kUnreachable;
      for (size_t column = last + 1; column-- > first;) {
        Score remove = column >= belowFirst ? reachable : kUnreachable;
        Score pair = column < area.right && column + 1 >= belowFirst && column + 1 <= belowLast
                         ? pairValue(area.top, column, reachable)
                         : kUnreachable;
        moves[column - first] = bestMove(toTheRight, remove, pair, toTheRight);
      }
      for (Move move = moves[j - first]; move == Move::Add; move = moves[j - first])
        sink.step(AlignmentSink::kNone, j++);
      if (moves[j - first] == Move::Pair)
        sink.step(area.top, j++);
      else
        sink.step(area.top, AlignmentSink::kNone);
    }
    for (; j < area.right; ++j)
      sink.step(AlignmentSink::kNone, j);
  }

  const ComparedSteps &compared;
  /// Read for each cell: kept here, not behind `compared`.
  ComparedSteps::Cells cells;
  size_t crossingCells;
  AlignmentSink &sink;
  // Scratch of the sweeps, kept between them.
  std::vector<Cell> below, current;
  std::vector<size_t> kept;
  std::vector<Move> moves;
};

} // namespace

namespace detail {

void alignCompared(ComparedSteps &compared, size_t cellBudget, AlignmentSink &sink) {
  compared.prepare();
  const size_t sizeA = compared.size(ComparedSteps::A), sizeB = compared.size(ComparedSteps::B);
  Aligner aligner(compared, cellBudget, sink);
  Rectangle whole{0, 0, sizeA, sizeB};
  if (std::optional<Band> band = aligner.bestPathBand(whole, cellBudget)) {
    aligner.align(*band, whole);
    return;
  }
  size_t head = 0;
  while (head < sizeA && head < sizeB && aligner.identical(head, head))
    ++head;
  size_t tail = 0;
  while (head + tail < sizeA && head + tail < sizeB &&
         aligner.identical(sizeA - 1 - tail, sizeB - 1 - tail))
    ++tail;
  for (size_t k = 0; k < head; ++k)
    aligner.pair(k, k);
  Rectangle between{head, head, sizeA - tail, sizeB - tail};
  std::optional<Band> band;
  if (head + tail > 0)
    band = aligner.bestPathBand(between, cellBudget);
  aligner.align(band ? *band : Aligner::budgetBand(between, cellBudget), between);
  for (size_t k = tail; k > 0; --k)
    aligner.pair(sizeA - k, sizeB - k);
}

} // namespace detail

std::vector<StepPair> alignSteps(const std::vector<PipelineStep> &a,
                                 const std::vector<PipelineStep> &b, size_t cellBudget) {
  ComparedSteps compared;
  for (const auto &[side, steps] :
       {std::pair(ComparedSteps::A, &a), std::pair(ComparedSteps::B, &b)}) {
    compared.reserve(side, steps->size());
    // The steps of one manager share their path: each path is read once,
    // however long it is and however many steps run under it.
    const std::string *lastPath = nullptr;
    uint32_t lastPathNumber = 0;
    for (const PipelineStep &step : *steps) {
      const std::string &path = step.anchorPath.str();
      if (&path != lastPath) {
        lastPath = &path;
        lastPathNumber = compared.pathNumber(step.anchorPath);
      }
      compared.addStep(side, lastPathNumber, step);
    }
  }
  struct Pairs final : AlignmentSink {
    const std::vector<PipelineStep> &a, &b;
    std::vector<StepPair> pairs;
    Pairs(const std::vector<PipelineStep> &a, const std::vector<PipelineStep> &b) : a(a), b(b) {
      pairs.reserve(a.size() + b.size());
    }
    void step(size_t i, size_t j) override {
      pairs.push_back({i == kNone ? nullptr : &a[i], j == kNone ? nullptr : &b[j]});
    }
  } pairs(a, b);
  detail::alignCompared(compared, cellBudget, pairs);
  return std::move(pairs.pairs);
}

std::vector<StepPair> alignSteps(const std::vector<PipelineStep> &a,
                                 const std::vector<PipelineStep> &b) {
  return alignSteps(a, b, kAlignmentCellBudget);
}

} // namespace vgp
