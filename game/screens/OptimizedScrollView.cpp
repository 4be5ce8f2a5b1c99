/*
 * Shows a long list with a small pool of row objects. Init subscribes to the scroll view, and
 * SetUp measures a row, builds the pool, sizes the content and draws the first rows. After that
 * OnScrolled turns the content's offset into a range of indexes and either moves a few rows from
 * one end of `_items` to the other or fills them all again. `_items` is kept in display order,
 * `_last` marks the last shown row with free rows behind it, and `_iFirst` and `_iLast` hold the
 * range on show.
 */
#include "game/screens/OptimizedScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"

namespace Kelvana {

engine::RectTransform* OptimizedScrollItem::RectTransform() const {
  if (engine::RectTransform* rt = rectTransform.Get()) return rt;
  return gameObject()->GetComponent<engine::RectTransform>();
}

engine::RectTransform* OptimizedScrollViewBase::Content() const {
  engine::ScrollRect* s = scroll.Get();
  return s ? s->content.Get() : nullptr;
}

float OptimizedScrollViewBase::ViewportLength() const {
  engine::ScrollRect* s = scroll.Get();
  return s ? s->ViewRect().Size()[_horizontal ? 0 : 1] : 0;
}

float OptimizedScrollViewX::ViewportLength() const {
  if (engine::RectTransform* v = viewport.Get()) return v->Size().x;
  return OptimizedScrollViewBase::ViewportLength();
}

void OptimizedScrollViewBase::Subscribe() {
  engine::ScrollRect* s = scroll.Get();
  if (!s) return;
  engine::Ref<OptimizedScrollViewBase> self(this);
  _listener = s->onValueChanged.AddListener([self](engine::Vector2) {
    if (OptimizedScrollViewBase* v = self.Get()) v->OnScrolled();
  });
}

// Takes the size of the first child that is a scroll item. With none it creates a row from the
// template; that row stays under the content, and MakePool counts it towards the pool.
float OptimizedScrollViewBase::MeasureItem() {
  engine::RectTransform* content = Content();
  if (!content) return 0;
  for (engine::Transform* child : content->transform()->Children())
    if (auto* item = child->gameObject()->GetComponent<OptimizedScrollItem>())
      if (engine::RectTransform* rt = item->RectTransform()) return rt->Size()[_horizontal ? 0 : 1];
  engine::GameObject* made = engine::Templates::Instantiate(itemPrefab, engine::Json::object(), content->transform());
  auto* item = made ? made->GetComponent<OptimizedScrollItem>() : nullptr;
  if (!item || !item->RectTransform()) {
    engine::Log::Error("Scroll view '" + gameObject()->Name() + "': the item template '" + itemPrefab +
                       "' has no scroll item with a rectangle");
    return 0;
  }
  return item->RectTransform()->Size()[_horizontal ? 0 : 1];
}

// The order matters: the pool size and `_maxVisible` need both measurements, the content length
// needs the row size, and Refresh needs all of them.
void OptimizedScrollViewBase::SetUp(int itemCount) {
  _viewportSize = ViewportLength();
  _itemSize = MeasureItem();
  _last = _items.end();
  if (_itemSize <= 0) {
    // Nothing to measure rows by: an empty list that ignores scrolling, not a division by zero.
    _items.clear();
    _last = _items.end();
    _nItems = 0;
    return;
  }
  MakePool();
  // A 500-unit viewport with 100-unit rows gives 5 + 1 = 6, since a partly scrolled view can touch
  // one more row than fits.
  _maxVisible = static_cast<std::int32_t>(std::floor(_viewportSize / _itemSize)) + 1;
  SetItemCount(itemCount);
  Refresh();
}

void OptimizedScrollViewBase::MakePool() {
  _items.clear();
  _last = _items.end();
  engine::RectTransform* content = Content();
  if (!content || _itemSize <= 0) return;
  // For the same 500 and 100 this is 5 + 2 = 7 rows; for 250 it is 2 + 2 = 4, as 2.5 rounds to 2.
  // Children already under the content are reused, and the loop below creates the missing ones.
  const int poolSize = static_cast<int>(std::nearbyint(_viewportSize / _itemSize)) + 2;  // halves to even
  int have = static_cast<int>(content->transform()->Children().size());
  for (; have < poolSize; ++have) engine::Templates::Instantiate(itemPrefab, engine::Json::object(), content->transform());
  const auto& children = content->transform()->Children();
  for (int i = 0; i < poolSize && i < static_cast<int>(children.size()); ++i) {
    auto* item = children[static_cast<size_t>(i)]->gameObject()->GetComponent<OptimizedScrollItem>();
    if (!item) continue;
    engine::RectTransform* rt = item->RectTransform();
    const float p = PositionOf(i);
    if (rt) rt->SetAnchoredPosition(_horizontal ? engine::Vector2(p, 0) : engine::Vector2(0, p));
    item->gameObject()->SetActive(false);
    _items.push_back(item);
  }
  _last = _items.end();
}

void OptimizedScrollViewBase::SetItemCount(int itemCount) {
  _nItems = itemCount;
  engine::RectTransform* content = Content();
  if (!content) return;
  const float length = static_cast<float>(itemCount) * _itemSize + padding;
  // Remembered and put back after the resize, so a change in the number of entries does not move
  // the scroll position.
  const engine::Vector2 anchored = content->AnchoredPosition();
  content->sizeDelta = _horizontal ? engine::Vector2(length, 0) : engine::Vector2(0, length);
  content->SetAnchoredPosition(anchored);
}

void OptimizedScrollViewBase::Refresh() {
  // Far enough past the top rows to force a rebuild: with `_maxVisible` 6 the stored range is 18
  // to 18, and 18 minus a new last index of 5 is 13, which is not below 6.
  _iFirst = _iLast = 3 * _maxVisible;
  if (engine::RectTransform* content = Content()) content->SetAnchoredPosition({0, 0});
  OnScrolled();
}

// Draws nothing by itself; the rows are filled again at the next OnScrolled, such as the one
// MoveTo makes.
void OptimizedScrollViewBase::Reshow() {
  // A stored range so far before any real one that the next step cannot be done in place.
  _iFirst = _iLast = -(1 << 30);
}

float OptimizedScrollViewBase::Offset() const {
  engine::RectTransform* content = Content();
  if (!content) return 0;
  const engine::Vector2 p = content->AnchoredPosition();
  // Scrolling forward moves the content left or up, so x is negated and y is not; both give an
  // offset that grows from 0.
  return _horizontal ? -p.x : p.y;
}

float OptimizedScrollViewBase::PositionOf(int index) const {
  const float p = static_cast<float>(index) * _itemSize;
  // Rows run right or down from the origin: index 3 with 100-unit rows sits at 300 or at -300.
  return _horizontal ? p : -p;
}

float OptimizedScrollViewBase::ItemPos(OptimizedScrollItem* item) const {
  engine::RectTransform* rt = item ? item->RectTransform() : nullptr;
  if (!rt) return 0;
  return rt->AnchoredPosition()[_horizontal ? 0 : 1];
}

void OptimizedScrollViewBase::Hide(OptimizedScrollItem* item) {
  if (item) item->gameObject()->SetActive(false);
}

void OptimizedScrollViewBase::ShowItem(OptimizedScrollItem* item, float pos, int index) {
  if (!item) return;
  if (engine::RectTransform* rt = item->RectTransform())
    rt->SetAnchoredPosition(_horizontal ? engine::Vector2(pos, 0) : engine::Vector2(0, pos));
  item->gameObject()->SetActive(true);
  item->OnVisible(index);
}

void OptimizedScrollViewBase::MoveNode(std::list<engine::Ref<OptimizedScrollItem>>::iterator from,
                                       std::list<engine::Ref<OptimizedScrollItem>>::iterator to) {
  // splice relinks the node without copying it, so `_last` and other iterators into the list stay
  // valid.
  _items.splice(to, _items, from);
}

void OptimizedScrollViewBase::OnScrolled() {
  if (_nItems <= 0 || _itemSize <= 0) {
    // An emptied list shows nothing, not the rows it had.
    for (const auto& item : _items) Hide(item.Get());
    _last = _items.end();
    return;
  }
  if (_items.empty()) return;
  const float s = Offset();
  // Truncation towards zero, as the rows are counted; a non-finite offset counts as the top.
  const auto truncated = [](float v) {
    if (!std::isfinite(v)) return 0;
    // Limited before the cast, because converting a float outside the integer's range is undefined
    // behaviour.
    return static_cast<std::int32_t>(std::fmax(-2e9f, std::fmin(2e9f, v)));
  };
  const std::int32_t newFirst = truncated(s / _itemSize);
  const std::int32_t newLast = truncated((s + _viewportSize) / _itemSize);
  // The stored range is clamped and this one is not yet, so while the view is pulled past an end
  // they can differ on each call; the steps below then find nothing to move.
  if (newFirst == _iFirst && newLast == _iLast) return;
  const std::int32_t first0 = std::clamp(newFirst, 0, _nItems - 1);
  const std::int32_t last = std::clamp(newLast, 0, _nItems - 1);
  const std::int32_t oldFirst = _iFirst, oldLast = _iLast;
  _iFirst = first0;
  _iLast = last;
  const float step = _horizontal ? _itemSize : -_itemSize;  // from one row to the next

  // In place works while neither end gives up `_maxVisible` rows or more. Going from 3..8 to
  // 5..10, rows 3 and 4 move to the tail and then serve, after any free row, as 9 and 10. The
  // subtraction is done in 64 bits because the range stored by Reshow could overflow 32.
  if (static_cast<std::int64_t>(first0) - oldFirst < _maxVisible &&
      static_cast<std::int64_t>(oldLast) - last < _maxVisible) {
    // In place: recycle rows from one end to the other.
    for (std::int32_t i = oldFirst; i < first0; ++i) {
      auto head = _items.begin();
      OptimizedScrollItem* item = head->Get();
      MoveNode(head, _items.end());
      Hide(item);
    }
    // Scrolling back drops rows at the far end: from 5..10 to 3..8, `_last` steps back twice to
    // row 8. Stepping back from the front row leaves end(), which skips the extension below.
    for (std::int32_t i = last; i < oldLast && _last != _items.end(); ++i) {
      Hide(_last->Get());
      _last = _last == _items.begin() ? _items.end() : std::prev(_last);
    }
    if (_last != _items.end()) {
      // New rows are placed from their shown neighbour: in a vertical list with row 8 at -800, row
      // 9 goes to -900.
      float p = ItemPos(_last->Get());
      for (std::int32_t index = oldLast + 1; index <= last; ++index) {
        auto next = std::next(_last);
        if (next == _items.end()) break;
        _last = next;
        p += step;
        ShowItem(_last->Get(), p, index);
      }
    }
    float p = ItemPos(_items.front().Get());
    // Free rows are taken from the tail and put in front, nearest index first, so `_items` stays
    // in display order: 4, then 3.
    for (std::int32_t index = oldFirst - 1; index >= first0; --index) {
      auto tail = std::prev(_items.end());
      if (tail == _last) break;  // every free row is in use
      MoveNode(tail, _items.begin());
      p -= step;
      ShowItem(_items.front().Get(), p, index);
    }
    return;
  }

  // Rebuild. Every row is hidden first, not only the stored range: after the list has shrunk,
  // or after Refresh stored a range far outside, rows of the old range would stay on screen.
  for (const auto& item : _items) Hide(item.Get());
  _last = _items.begin();
  float p = PositionOf(first0);
  std::int32_t index = first0;
  auto stop = _items.begin();
  // `stop` ends one past the last filled row, which is why `_last` is the node before it.
  for (; stop != _items.end() && index <= last; ++stop, ++index, p += step) ShowItem(stop->Get(), p, index);
  if (index <= last) _last = _items.end();  // the pool ran out
  else _last = stop == _items.begin() ? _items.end() : std::prev(stop);
}

void OptimizedScrollViewY::Init(int itemCount) {
  Subscribe();
  SetUp(itemCount);
}

void OptimizedScrollViewY::MoveTo(int index) {
  engine::RectTransform* content = Content();
  if (!content) return;
  // Index 7 with 100-unit rows scrolls to 700, making row 7 the first. The index is not limited
  // here; OnScrolled clamps the range it derives.
  content->SetAnchoredPosition({content->AnchoredPosition().x, static_cast<float>(index) * _itemSize});
  // Called directly, so the rows are updated even if setting the position raises no scroll event.
  OnScrolled();
}

}  // namespace Kelvana
