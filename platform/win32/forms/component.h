#pragma once
// Base of everything a form owns. An owner destroys the components it owns,
// in reverse order of creation, as a stored form would.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vcl {

class TObject {
 public:
  virtual ~TObject() = default;
};

// A value of a stored layout: a number, a text, or a list of texts.
using TPropertyValue = std::variant<int, std::string, std::vector<std::string>>;

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return FOwner; }
  const std::string& Name() const { return FName; }
  void SetName(std::string name) { FName = std::move(name); }
  const std::vector<TComponent*>& Components() const { return FOwned; }
  TComponent* FindComponent(std::string_view name) const;

  // Sets a published property by its name, as a stored layout does; a name
  // the component does not publish is an error in the layout.
  virtual void SetProperty(std::string_view name, const TPropertyValue& value);

 private:
  void Remove(TComponent* child);

  TComponent* FOwner;
  std::string FName;
  std::vector<TComponent*> FOwned;
};

}  // namespace vcl
