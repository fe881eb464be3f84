// The filter panel of a list screen: the screen puts its filter fields on it;
// the search button re-runs the list's dataset with them, the clear button
// empties them. The base forms bind "Localizar" (F9) and "Limpar Filtro" (F10)
// to these two buttons.
#pragma once

#include <functional>
#include <string>

#include "framework/client_dataset.h"
#include "framework/controls.h"

namespace cobranca::framework {

namespace kxfiltro {
struct Tquelvani {
  TClientDataSet* MainTable = nullptr;  // the dataset the panel filters
  std::string MsgNotFound = "<...>";    // the error when the search finds nothing
  bool ShowMessage = false;             // raise MsgNotFound on an empty result
  std::string HintButton;               // the search button's hint
};
}  // namespace kxfiltro

class TkxFiltro : public TPanel {
 public:
  explicit TkxFiltro(TComponent* owner = nullptr, std::string component_name = {});

  kxfiltro::Tquelvani QuelvaniOptions;
  // The screen binds its query parameters here, before each search.
  std::function<void()> OnParam;

  // The sub-panel on the right and its two buttons, made with the panel.
  TPanel& Panel;
  TSpeedButton& Button;
  TSpeedButton& BtnClear;

  void SetHintButton(const std::string& hint);

  // The search: parameters, then the dataset closed and opened again.
  void Param();
  // Closes the dataset and empties the filter fields on the panel.
  void Clear();
};

}  // namespace cobranca::framework
