#pragma once
// A share backend that shares nothing and records every request, answering with the outcome
// the test chooses (copied to the clipboard unless told otherwise).

#include <vector>

#include "platform/share.h"

namespace quorrel {

class RecordingShare : public Share {
 public:
  ShareOutcome ShareText(const ShareRequest& request) override {
    requests.push_back(request);
    return outcome;
  }

  ShareOutcome outcome = ShareOutcome::CopiedToClipboard;
  std::vector<ShareRequest> requests;
};

}  // namespace quorrel
