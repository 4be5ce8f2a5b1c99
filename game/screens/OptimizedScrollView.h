#pragma once
// Recycling scroll views: a list of any length shown with a small fixed pool of item widgets.
// Only the items inside the viewport are active; items that leave one end are reused at the
// other, and each is told which list index it now shows. Scrolling allocates nothing: pool nodes
// move between the ends of one linked list.
//
// Item i sits at the content's local position (0, -i * size) in the vertical view and
// (i * size, 0) in the horizontal one. The content's own position is the scroll offset (see
// engine/ui/ScrollRect.h). OptimizedScrollViewBase holds what both share; the two views differ
// only in their axis, when they subscribe to the scroll notification and MoveTo.

#include <cstdint>
#include <list>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/screens/OptimizedScrollItem.h"

namespace Kelvana {

class OptimizedScrollViewBase : public engine::Behaviour {
 public:
  engine::Ref<engine::ScrollRect> scroll;
  /// Template name of the pooled item (its root carries an OptimizedScrollItem).
  std::string itemPrefab;
  /// Extra content length after the last item.
  float padding = 20;

  void SetItemCount(int itemCount);
  /// Shows the list from its start again, rebuilding every row.
  void Refresh();
  void OnScrolled();
  /// Makes the next OnScrolled rebuild every row, for rows whose content has changed.
  void Reshow();
  void ShowItem(OptimizedScrollItem* item, float pos, int index);
  void MakePool();

  // Read access for tests and tools.
  int FirstVisible() const { return _iFirst; }
  int LastVisible() const { return _iLast; }
  int ItemCount() const { return _nItems; }
  float ItemSize() const { return _itemSize; }
  int MaxVisible() const { return _maxVisible; }
  size_t PoolSize() const { return _items.size(); }

 protected:
  explicit OptimizedScrollViewBase(bool horizontal) : _horizontal(horizontal) {}
  /// Set-up: sizes, pool, item count, then Refresh.
  void SetUp(int itemCount);
  void Subscribe();
  /// The viewport's length along the axis.
  virtual float ViewportLength() const;
  engine::RectTransform* Content() const;

  float _itemSize = 0;
  std::int32_t _nItems = 0;
  float _viewportSize = 0;
  std::int32_t _iFirst = 0, _iLast = 0;
  std::list<engine::Ref<OptimizedScrollItem>> _items;
  /// The node showing _iLast; _items.end() stands for none.
  std::list<engine::Ref<OptimizedScrollItem>>::iterator _last = _items.end();
  std::int32_t _maxVisible = 0;

 private:
  /// Scroll offset along the axis: content y, or minus content x.
  float Offset() const;
  /// Item position along the axis of list index `index`.
  float PositionOf(int index) const;
  float ItemPos(OptimizedScrollItem* item) const;
  /// The template's length along the axis, building the first pool item to measure it if needed.
  float MeasureItem();
  void Hide(OptimizedScrollItem* item);
  /// Moves the node at `from` to just before `to`, keeping every iterator valid (no allocation).
  void MoveNode(std::list<engine::Ref<OptimizedScrollItem>>::iterator from,
                std::list<engine::Ref<OptimizedScrollItem>>::iterator to);

  bool _horizontal;
  int _listener = 0;
};

class OptimizedScrollViewY : public OptimizedScrollViewBase {
 public:
  OptimizedScrollViewY() : OptimizedScrollViewBase(false) {}
  /// Subscribes to the scroll notification (once per call), then sets up.
  void Init(int itemCount);
  /// Puts list entry `index` at the top edge.
  void MoveTo(int index);
};

class OptimizedScrollViewX : public OptimizedScrollViewBase {
 public:
  /// Its width is the viewport length.
  engine::Ref<engine::RectTransform> viewport;

  OptimizedScrollViewX() : OptimizedScrollViewBase(true) {}
  void Init(int itemCount) { SetUp(itemCount); }
  /// Subscribes to the scroll notification.
  void Start() override { Subscribe(); }

 protected:
  float ViewportLength() const override;
};

}  // namespace Kelvana
