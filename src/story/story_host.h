// What the story's screens and voices (the voice channel, the night radio, the
// soundtrack, the first-station scene, the rescue opening) ask of the root.
// They are stand-ins yet and ask nothing; each grows this as it is built.
#pragma once

namespace qv {

class StoryHost {
 public:
  virtual ~StoryHost() = default;
};

}  // namespace qv
