/*
 * Picks the TextMesh on the component's own object as the label the base class fills.
 */
#include "localization/LocalizedRichText.h"

#include "engine/mesh/TextMesh.h"
#include "engine/scene/GameObject.h"

namespace ZAV::Localization {

Engine::Text* LocalizedRichText::FindLabel() const {
    return GetGameObject().GetComponent<Engine::TextMesh>();
}

}  // namespace ZAV::Localization
