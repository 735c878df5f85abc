// The instance reader on a text already in memory, for the readers that
// look at a file's first bytes before they know its format.
#pragma once

#include <string>

#include <mospp/instance.h>

namespace mospp {

// read_instance_arcs on `text`, which it frees before it builds the flat
// form.
ArcGraph instance_arcs_of_text(std::string text, const std::string& name, ReadNotes* notes);

}  // namespace mospp
