/*
 * Steps every layer's state machine once per update and writes the resulting clip values to the
 * objects below the animator. Play only records a request in its layer's run; Advance later
 * applies it, moves the clocks and fades, and ends in Write. Write samples and merges all layers
 * into one value per path and property before it touches an object. _layers runs parallel to the
 * controller's layers, so replacing the controller has to be followed by EnterDefaults. _targets
 * caches the objects found by path together with their rest values, which must be read before the
 * first write to them.
 */
#include "engine/animation/Animator.h"

#include "engine/core/Frame.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
using Values = std::map<std::pair<std::string, int>, float>;
using Sprites = std::map<std::string, std::shared_ptr<Sprite>>;

// Adds to the two maps and overwrites entries that exist already; a state without a clip adds
// nothing. Properties are keyed by path and enum value so that two states can be matched up
// property by property.
void Sample(const AnimatorState& state, float time, Values& values, Sprites& sprites) {
    if (!state.clip) return;
    float t = state.clip->ClipTime(time);
    for (const FloatTrack& track : state.clip->FloatTracks())
        values[{track.path, static_cast<int>(track.property)}] = track.curve.Evaluate(t);
    for (const SpriteTrack& track : state.clip->SpriteTracks()) {
        const SpriteKey* shown = nullptr;
        // The last key in list order that is not later than t wins, so keys have to be sorted by
        // time. With keys at 0, 0.5 and 1, t = 0.7 shows the one at 0.5.
        for (const SpriteKey& key : track.keys) {
            if (key.time <= t) shown = &key;
        }
        // Before the first key's time the first sprite shows already.
        if (!shown) shown = &track.keys.front();
        // A key without a sprite makes no entry, so it does not clear the image.
        if (shown->sprite) sprites[track.path] = shown->sprite;
    }
}

float ColorChannel(uint8_t v) {
    return static_cast<float>(v) / 255.f;
}
// Curves and blends may leave 0 to 1; the clamp keeps the cast from wrapping. 1.2 becomes 255, and
// 0.5 gives 127.5, which rounds to 128.
uint8_t ToChannel(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}
}  // namespace

bool AnimatorStateInfo::IsName(std::string_view name) const {
    int hash = Animator::StringToHash(name);
    return hash == shortNameHash || hash == fullPathHash;
}

int Animator::StringToHash(std::string_view name) {
    return AnimatorStringToHash(name);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    _controller = std::move(controller);
    // The rest values go too, so the new controller takes the objects as they stand now for its
    // starting values.
    _targets.clear();
    EnterDefaults();
    if (IFrame* frame = IFrame::Current()) frame->RequestFrame();
}

int Animator::LayerCount() const {
    return _controller ? static_cast<int>(_controller->Layers().size()) : 0;
}

void Animator::EnterDefaults() {
    // Replaces every run, which also drops pending plays and running fades. Without a controller
    // the list ends up empty, and the loops over the layers do nothing.
    _layers.assign(static_cast<size_t>(LayerCount()), LayerRun{});
    for (int i = 0; i < LayerCount(); ++i)
        _layers[static_cast<size_t>(i)].state = _controller->Layers()[static_cast<size_t>(i)].defaultState;
}

bool Animator::HasState(int layer, int stateHash) const {
    if (layer < 0 || layer >= LayerCount()) return false;
    return _controller->Layers()[static_cast<size_t>(layer)].FindState(stateHash) >= 0;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    Play(StringToHash(stateName), layer, normalizedTime);
}

void Animator::Play(int stateNameHash, int layer, float normalizedTime) {
    if (layer < 0) {
        // The first layer that has the state is taken; if none has it, layer stays negative and
        // the check below reports it.
        for (int i = 0; i < LayerCount(); ++i) {
            if (HasState(i, stateNameHash)) {
                layer = i;
                break;
            }
        }
    }
    if (layer < 0 || !HasState(layer, stateNameHash)) {
        Log::Warning("[Animator] " + GetGameObject().Name() + ": no state with the hash " +
                     std::to_string(stateNameHash) + " to play");
        return;
    }
    LayerRun& run = _layers[static_cast<size_t>(layer)];
    // Nothing changes until Advance reads this. A second call before then replaces the first, and
    // EnterDefaults discards the request.
    run.pending = true;
    run.pendingState = _controller->Layers()[static_cast<size_t>(layer)].FindState(stateNameHash);
    // Kept normalised; Advance turns it into seconds with the target's clip length.
    run.pendingNormalizedTime = normalizedTime;
    if (IFrame* frame = IFrame::Current()) frame->RequestFrame();
}

// Scales the clocks of all layers and their fades; 0 holds them. The frame is requested because a
// clip that stood still may have room to move at the new speed.
void Animator::SetSpeed(float speed) {
    _speed = speed;
    if (IFrame* frame = IFrame::Current()) frame->RequestFrame();
}

bool Animator::IsMoving() const {
    if (!_controller) return false;
    for (size_t i = 0; i < _layers.size(); ++i) {
        const LayerRun& run = _layers[i];
        if (run.pending || run.next >= 0) return true;
        if (run.state < 0) continue;
        const AnimatorState& state = _controller->Layers()[i].states[static_cast<size_t>(run.state)];
        // Counts even before the exit time is reached, since only further updates can find out
        // that the transition is due.
        if (!state.transitions.empty()) return true;
        const float length = state.Length();
        const float rate = state.speed * _speed;
        // With no length or no rate, passing time cannot change the pose. Getting past this line
        // also proves that there is a clip, which the loop test below relies on.
        if (length <= 0.f || rate == 0.f) continue;
        if (state.clip->Loop()) return true;
        // A clip of 2 seconds at time 1.5 still moves forwards but is done at 2.1; played
        // backwards it is done once the time is 0 or less.
        if (rate > 0.f ? run.time < length : run.time > 0.f) return true;
    }
    return false;
}

// Shared by the current and next queries. A state of -1, as for a layer without a fade, returns
// the default info with zero hashes.
AnimatorStateInfo Animator::Info(int layer, int state, float time) const {
    AnimatorStateInfo info;
    if (layer < 0 || layer >= LayerCount() || state < 0) return info;
    const AnimatorState& s = _controller->Layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
    info.shortNameHash = s.shortNameHash;
    info.fullPathHash = s.fullPathHash;
    info.length = s.Length();
    info.speed = s.speed;
    info.loop = s.clip && s.clip->Loop();
    // 3 seconds into a 2 second clip gives 1.5. A state of no length counts as finished, the same
    // rule StartTransitions uses.
    info.normalizedTime = info.length > 0.f ? time / info.length : 1.f;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= LayerCount()) return {};
    const LayerRun& run = _layers[static_cast<size_t>(layer)];
    return Info(layer, run.state, run.time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= LayerCount()) return {};
    const LayerRun& run = _layers[static_cast<size_t>(layer)];
    return Info(layer, run.next, run.nextTime);
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < LayerCount() && _layers[static_cast<size_t>(layer)].next >= 0;
}

void Animator::StartTransitions(LayerRun& run, const AnimatorLayer& layer) {
    if (run.state < 0) return;
    const AnimatorState& state = layer.states[static_cast<size_t>(run.state)];
    float length = state.Length();
    // Without a length the state is at 1 from the start, so a transition with the default exit
    // time of 1 is due at once.
    float normalized = length > 0.f ? run.time / length : 1.f;
    for (const AnimatorTransition& transition : state.transitions) {
        // Transitions are tried in list order and the first one due wins. With a length of 2 and
        // an exit time of 0.75, it is due from 1.5 seconds on.
        if (normalized < transition.exitTime) continue;
        if (transition.duration <= 0.f) {
            run.state = transition.to;
            run.time = 0.f;
        } else {
            // The source state stays current and keeps running during the fade. The Write of this
            // same update has a weight of 0 and so still shows the source alone.
            run.next = transition.to;
            run.nextTime = 0.f;
            run.fade = 0.f;
            run.fadeDuration = transition.duration;
        }
        return;  // one step per update, so states that hand over at once cannot spin
    }
}

void Animator::Advance(float deltaTime) {
    if (!_controller) return;
    float dt = deltaTime * _speed;
    for (size_t i = 0; i < _layers.size(); ++i) {
        LayerRun& run = _layers[i];
        const AnimatorLayer& layer = _controller->Layers()[i];
        // A request comes before everything else in the layer and also ends a running fade. The
        // continue below skips the clocks, so this update shows the state exactly at its start
        // time.
        if (run.pending) {
            run.pending = false;
            const AnimatorState& target = layer.states[static_cast<size_t>(run.pendingState)];
            if (run.pendingNormalizedTime == FROM_CURRENT) {
                // Asking for the state that already plays leaves its time alone, so repeated calls
                // do not restart it.
                if (run.state != run.pendingState) run.time = 0.f;
            } else {
                // 0.5 on a clip of 2 seconds starts at 1 second.
                run.time = run.pendingNormalizedTime * target.Length();
            }
            run.state = run.pendingState;
            run.next = -1;
            continue;
        }
        if (run.state < 0) continue;
        run.time += dt * layer.states[static_cast<size_t>(run.state)].speed;
        if (run.next >= 0) {
            run.nextTime += dt * layer.states[static_cast<size_t>(run.next)].speed;
            // The fade follows the animator's speed but not that of the states. With dt = 0.1, a
            // state of speed 2 moves by 0.2 while the fade gains 0.1.
            run.fade += dt;
            if (run.fade >= run.fadeDuration) {
                run.state = run.next;
                // The next state carries on from the time it reached during the fade rather than
                // starting over.
                run.time = run.nextTime;
                run.next = -1;
            }
        }
        // Only looked at without a fade, so a layer never runs two at once. A state that has just
        // taken over is checked in the same update.
        if (run.next < 0) StartTransitions(run, layer);
    }
    Write();
}

GameObject* Animator::Resolve(const std::string& path) {
    Target& target = _targets[path];
    if (!target.object.IsAlive()) {
        // An empty path means the animator's own object. The search runs again whenever the held
        // object is no longer alive, and the rest values of the former object are dropped with it.
        target.object = path.empty() ? &GetGameObject() : GetGameObject().Find(path);
        target.rest.clear();
    }
    return target.object.Get();
}

// The first read is cached and later ones return it unchanged. It therefore has to happen before
// the animator writes the property, or an animated value would be kept as the rest value.
float Animator::ReadRest(Target& target, int property) {
    if (auto it = target.rest.find(property); it != target.rest.end()) return it->second;
    GameObject* object = target.object.Get();
    float value = 0.f;
    if (object) {
        Transform& t = object->GetTransform();
        Vector3 position = t.LocalPosition(), euler = t.LocalEulerAngles(), scale = t.LocalScale();
        auto* rect = object->GetRectTransform();
        Vector2 anchored = rect ? rect->AnchoredPosition() : Vector2::Zero();
        auto* graphic = object->GetComponent<Graphic>();
        Color color = graphic ? graphic->GetColor() : Color{};
        // Euler angles read back from a rotation land in [0, 360); near 360 counts as a small negative.
        auto angle = [](float a) { return a > 180.f ? a - 360.f : a; };
        switch (static_cast<AnimatedProperty>(property)) {
            case AnimatedProperty::LocalPositionX:
                value = position.x;
                break;
            case AnimatedProperty::LocalPositionY:
                value = position.y;
                break;
            case AnimatedProperty::LocalPositionZ:
                value = position.z;
                break;
            case AnimatedProperty::AnchoredPositionX:
                value = anchored.x;
                break;
            case AnimatedProperty::AnchoredPositionY:
                value = anchored.y;
                break;
            case AnimatedProperty::LocalEulerX:
                // The wrap matters when blending: a rest angle of 350 counts as -10, so halfway to
                // 0 is -5 and not 175.
                value = angle(euler.x);
                break;
            case AnimatedProperty::LocalEulerY:
                value = angle(euler.y);
                break;
            case AnimatedProperty::LocalEulerZ:
                value = angle(euler.z);
                break;
            case AnimatedProperty::LocalScaleX:
                value = scale.x;
                break;
            case AnimatedProperty::LocalScaleY:
                value = scale.y;
                break;
            case AnimatedProperty::LocalScaleZ:
                value = scale.z;
                break;
            case AnimatedProperty::ColorR:
                value = ColorChannel(color.r);
                break;
            case AnimatedProperty::ColorG:
                value = ColorChannel(color.g);
                break;
            case AnimatedProperty::ColorB:
                value = ColorChannel(color.b);
                break;
            case AnimatedProperty::ColorA:
                value = ColorChannel(color.a);
                break;
        }
    }
    target.rest[property] = value;
    return value;
}

void Animator::Write() {
    Values values;
    Sprites sprites;
    for (size_t i = 0; i < _layers.size(); ++i) {
        const LayerRun& run = _layers[i];
        if (run.state < 0) continue;
        const AnimatorLayer& layer = _controller->Layers()[i];
        Values from, to;
        Sprites fromSprites, toSprites;
        Sample(layer.states[static_cast<size_t>(run.state)], run.time, from, fromSprites);
        if (run.next < 0) {
            // Layers are merged in order, so a later layer replaces the value of an earlier one
            // for the same path and property.
            for (auto& [key, value] : from) values[key] = value;
            for (auto& [path, sprite] : fromSprites) sprites[path] = sprite;
            continue;
        }
        Sample(layer.states[static_cast<size_t>(run.next)], run.nextTime, to, toSprites);
        // A fade at 0.1 of 0.4 seconds has a weight of 0.25, which takes a value going from 10 to
        // 20 to 12.5.
        float w = run.fadeDuration > 0.f ? std::clamp(run.fade / run.fadeDuration, 0.f, 1.f) : 1.f;
        // A property only one side animates fades from or to the value it had before the animator.
        std::map<std::pair<std::string, int>, bool> keys;
        for (auto& [key, _] : from) keys[key] = true;
        for (auto& [key, _] : to) keys[key] = true;
        for (auto& [key, _] : keys) {
            // Has to come before ReadRest, as it finds the object and clears rest values that
            // belonged to a dead one.
            if (!Resolve(key.first)) continue;
            Target& target = _targets[key.first];
            float a = from.count(key) ? from[key] : ReadRest(target, key.second);
            float b = to.count(key) ? to[key] : ReadRest(target, key.second);
            values[key] = a + (b - a) * w;
        }
        // Sprites cannot be mixed, so the shown set changes over at half the fade.
        for (auto& [path, sprite] : w < 0.5f ? fromSprites : toSprites) sprites[path] = sprite;
    }

    // Grouped per object: a transform's position, rotation and scale are each written once.
    std::map<std::string, std::map<int, float>> byObject;
    for (auto& [key, value] : values) byObject[key.first][key.second] = value;
    for (auto& entry : byObject) {
        // Named references rather than a structured binding: clang 14 cannot capture bindings in lambdas.
        const std::string& path = entry.first;
        std::map<int, float>& props = entry.second;
        GameObject* object = Resolve(path);
        if (!object) continue;
        Target& target = _targets[path];
        // The setters take whole vectors and colours. Parts that no clip animates are filled from
        // the rest values, not from what the object holds now, so changes made to them elsewhere
        // are overwritten.
        auto get = [&](AnimatedProperty p) {
            auto it = props.find(static_cast<int>(p));
            return it != props.end() ? it->second : ReadRest(target, static_cast<int>(p));
        };
        auto has = [&](AnimatedProperty a, AnimatedProperty b) {
            // Relies on the enum listing each group without gaps, from its first to its last
            // component.
            for (int p = static_cast<int>(a); p <= static_cast<int>(b); ++p) {
                if (props.count(p)) return true;
            }
            return false;
        };
        // Rest values are read before anything of this object is written.
        for (int p = 0; p <= static_cast<int>(AnimatedProperty::ColorA); ++p) {
            // Done even when no fade runs, because a later fade may need the value from before the
            // first write.
            if (props.count(p)) ReadRest(target, p);
        }
        Transform& t = object->GetTransform();
        if (has(AnimatedProperty::LocalPositionX, AnimatedProperty::LocalPositionZ)) {
            t.SetLocalPosition(Vector3{get(AnimatedProperty::LocalPositionX), get(AnimatedProperty::LocalPositionY),
                                       get(AnimatedProperty::LocalPositionZ)});
        }
        if (auto* rect = object->GetRectTransform();
            rect && has(AnimatedProperty::AnchoredPositionX, AnimatedProperty::AnchoredPositionY)) {
            rect->SetAnchoredPosition(
                Vector2{get(AnimatedProperty::AnchoredPositionX), get(AnimatedProperty::AnchoredPositionY)});
        }
        if (has(AnimatedProperty::LocalEulerX, AnimatedProperty::LocalEulerZ)) {
            t.SetLocalEulerAngles(Vector3{get(AnimatedProperty::LocalEulerX), get(AnimatedProperty::LocalEulerY),
                                          get(AnimatedProperty::LocalEulerZ)});
        }
        if (has(AnimatedProperty::LocalScaleX, AnimatedProperty::LocalScaleZ)) {
            t.SetLocalScale(Vector3{get(AnimatedProperty::LocalScaleX), get(AnimatedProperty::LocalScaleY),
                                    get(AnimatedProperty::LocalScaleZ)});
        }
        if (auto* graphic = object->GetComponent<Graphic>();
            graphic && has(AnimatedProperty::ColorR, AnimatedProperty::ColorA)) {
            // Channels that no clip animates come through the float conversion unchanged: 100
            // becomes 100 / 255 and rounds back to 100.
            graphic->SetColor(Color{ToChannel(get(AnimatedProperty::ColorR)), ToChannel(get(AnimatedProperty::ColorG)),
                                    ToChannel(get(AnimatedProperty::ColorB)),
                                    ToChannel(get(AnimatedProperty::ColorA))});
        }
    }
    for (auto& [path, sprite] : sprites) {
        GameObject* object = Resolve(path);
        if (!object) continue;
        // The sprite is set only when it differs, so a held key does not set it again at every
        // update.
        if (auto* image = object->GetComponent<Image>(); image && image->GetSprite() != sprite)
            image->SetSprite(sprite);
    }
}

void Animator::OnEnable() {
    EnterDefaults();
    if (IFrame* frame = IFrame::Current()) {
        // The handler holds this and the frame as plain pointers, so the subscription must not
        // outlive either; OnDisable drops it. Without a current frame no handler exists and
        // Advance has to be called directly.
        _frame = frame->AddPhaseHandler(FramePhase::Tweens, [this, frame] {
            Advance(frame->GetTime().DeltaTime());
            // Asked after Advance, so the final pose is already written when the requests stop.
            // Play, SetSpeed and SetController request a frame themselves to get going again.
            if (IsMoving()) frame->RequestFrame();
        });
        frame->RequestFrame();
    }
}

void Animator::OnDisable() {
    _frame.Reset();
}

}  // namespace Engine
