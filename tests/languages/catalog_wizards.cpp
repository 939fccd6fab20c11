// The instruction and motion-command wizards of the three models.
#include "windowcatalog.h"
#include "wzdapiform.h"
#include "wzdmotionform.h"

void AddWizardWindows(TCatalogList& list) {
  for (auto [name, config] :
       {std::pair{"K7A", WzdApiConfigK7A()}, {"K7B", WzdApiConfigK7B()}, {"K7AC", WzdApiConfigK7AC()}})
    list.push_back({std::string("Instruction wizard ") + name,
                    [config] { return OwnWindow(std::make_unique<TForm_WzdApi>(nullptr, config)); }});
  for (auto [name, config] :
       {std::pair{"K7A", WzdMotionConfigK7A()}, {"K7B", WzdMotionConfigK7B()}, {"K7AC", WzdMotionConfigK7AC()}})
    list.push_back({std::string("Motion wizard ") + name,
                    [config] { return OwnWindow(std::make_unique<TForm_WzdMotion>(nullptr, config)); }});
}
