#pragma once
// How a split's or a restore's transfer ended, taken into its result; the
// exception that ended it is kept for the front end to word.
#include <exception>

#include "core/piece_transfer.h"
#include "platform/exceptions.h"

namespace vellisk::engine {

template <class Result, class Transfer>
void TakeTransfer(Result& result, Transfer transfer) {
  try {
    const TransferResult done = transfer();
    result.outcome = done.outcome;
    result.header = done.header;
    result.pieceSize = done.pieceSize;
  } catch (const Exception&) {
    result.failure = std::current_exception();
    result.outcome = ocFailed;
  }
}

}  // namespace vellisk::engine
