#pragma once
// The pointing hand of the first level's guide, drawn from the interface's own rounded shapes:
// a raised index finger, the palm with three folded fingers and the thumb, a cuff. Its pivot is
// the fingertip, so placing the object places the tip.

namespace quorrel {

class GameObject;

// Builds the hand's shapes under `hand` (about 190 × 250 units, its pivot at the tip).
void BuildGuideHand(GameObject& hand);

}  // namespace quorrel
