/*
 * Holds a parsed scene document and converts between it and text or live objects. read loads a
 * file and hands its text to parse, which checks only the outermost shape; the objects themselves
 * are checked by SceneReader during build. The write overloads all end in the span version, which
 * lets SceneWriter fill a document and then prints it.
 */
#include "engine/io/SceneFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/JsonText.h"
#include "engine/io/SceneReader.h"
#include "engine/io/SceneWriter.h"

namespace engine {

// Defined here so that the header needs no JSON library.
struct SceneFile::Document {
  nlohmann::json root;
};

SceneFile::SceneFile() : document_(std::make_unique<Document>()) {}
// Defaulted here, where Document is complete, because unique_ptr needs the full type to delete it.
SceneFile::~SceneFile() = default;

std::unique_ptr<SceneFile> SceneFile::parse(std::string_view text, std::string fileName,
                                            std::string& error) {
  // The constructor is private, so make_unique cannot reach it.
  std::unique_ptr<SceneFile> file(new SceneFile());
  file->fileName_ = std::move(fileName);
  nlohmann::json& root = file->document_->root;
  if (!JsonText::parse(text, file->fileName_, root, error)) return nullptr;
  if (!root.is_object()) {
    error = fmt::format("{}: expected a document object {{\"objects\": [...]}}", file->fileName_);
    return nullptr;
  }
  // Unknown keys are looked for before "objects", so a misspelt "object" is reported as unknown
  // and not as missing.
  for (auto it = root.begin(); it != root.end(); ++it)
    if (it.key() != "objects") {
      error = fmt::format("{}: unknown key \"{}\"", file->fileName_, it.key());
      return nullptr;
    }
  auto objects = root.find("objects");
  if (objects == root.end()) {
    error = fmt::format("{}: missing \"objects\"", file->fileName_);
    return nullptr;
  }
  if (!objects->is_array()) {
    error = fmt::format("{}: objects: expected an array", file->fileName_);
    return nullptr;
  }
  return file;
}

std::unique_ptr<SceneFile> SceneFile::read(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = fmt::format("{}: cannot be read: {}", path, std::strerror(errno));
    return nullptr;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    error = fmt::format("{}: read failed", path);
    return nullptr;
  }
  return parse(text.str(), path, error);
}

size_t SceneFile::rootCount() const {
  // at() cannot throw here, since parse hands out only files that have an "objects" array.
  return document_->root.at("objects").size();
}

SceneLoadResult SceneFile::build(Scene& scene, Transform* parent) const {
  // A new reader for each build starts with no ids, so the same file can be built repeatedly
  // without its ids clashing.
  SceneReader reader(scene, fileName_);
  return reader.build(document_->root, parent);
}

bool SceneFile::write(std::span<GameObject* const> roots, std::string& text, std::string& error) {
  try {
    nlohmann::json document;
    SceneWriter writer;
    if (!writer.write(roots, document, error)) return false;
    // dump throws before the assignment, so text keeps its old content when a string is refused.
    // The default JSON object sorts its keys, which makes the order of members repeatable.
    text = document.dump(2);
    text += '\n';
    return true;
  } catch (const nlohmann::json::type_error&) {
    // dump() refuses strings that are not UTF-8.
    error = "a name or text is not valid UTF-8";
    return false;
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}

bool SceneFile::write(const Scene& scene, std::string& text, std::string& error) {
  std::vector<GameObject*> roots = scene.rootObjects();
  return write(roots, text, error);
}

bool SceneFile::write(GameObject& root, std::string& text, std::string& error) {
  // A one-element array lets a single object take the same path as a list of roots.
  GameObject* roots[] = {&root};
  return write(roots, text, error);
}

}  // namespace engine
