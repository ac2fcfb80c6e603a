// The model's screen as a screen source.
#include "platform/resident/model_source.h"

namespace resident {

namespace {

class ModelScreen : public tty::ScreenSource {
 public:
  explicit ModelScreen(const Model& model) : model_(model) {}
  bool usable(const tty::SourceContext&) const override { return true; }
  bool read(const tty::SourceContext& context, tty::SeedScreen* seed) override {
    *seed = model_.seed(context.mono);
    return true;
  }
  bool screen_kept_by_caller() const override { return true; }
  // In place, the tool draws only its own cells over what the terminal shows.
  bool alternate_screen_works() const override { return !menu_in_place(model_); }

 private:
  const Model& model_;
};

}  // namespace

bool menu_in_place(const Model& model) {
  return !model.alternate() && !model.knows_all() && model.knows_tool_cells();
}

std::unique_ptr<tty::ScreenSource> model_source(const Model& model) {
  return std::make_unique<ModelScreen>(model);
}

}  // namespace resident
