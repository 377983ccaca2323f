// The cursor over the records whose key starts with a pattern, through the
// pattern's group of a like index; positions run over that group only.
#pragma once
#include "QX_DbRecordIter.h"
#include "QX_String.h"

class QX_DbIndexLike;

class QX_DbRecordIterLike : public QX_DbRecordIter {
 public:
  // The filter's where part is a QX_FilterWhereLike.
  QX_DbRecordIterLike(QX_DbTable* table, QX_DbIndexLike* index, bool own_index, QX_Filter* filter);

  int32_t Count(QX_Status& status) override;
  void LoadCurrent(QX_Status& status) override;

 private:
  QX_DbIndexLike* LikeIndex() const;
  QX_String mPattern;
  // The group where the last match was found, -1 for none.
  int32_t mMatchHint;
};
