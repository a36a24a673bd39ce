#pragma once
// Base of a presenter binding a model to a view.

#include <utility>

namespace ZAV::Runtime::Core {

class IBasePresenter {
public:
    virtual ~IBasePresenter() = default;
};

template <typename TModel, typename TView>
class BasePresenter : public IBasePresenter {
public:
    BasePresenter(TModel model, TView view) { Bind(std::move(model), std::move(view)); }

    void Bind(TModel model, TView view) {
        Model = std::move(model);
        View = std::move(view);
    }
    virtual void Initialize() = 0;

    TModel Model{};
    TView View{};
};

}  // namespace ZAV::Runtime::Core
