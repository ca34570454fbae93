#pragma once
// Script class names of the bound engine classes.

#include "engine/script/ObjectBindings.h"
#include "engine/script/ScriptType.h"
#include "engine/script/bindings/GeometryBindings.h"

namespace engine {
class Node;
class Scene;
class Layer;
class LayerColor;
class Director;
class Scheduler;
class GLView;
class Touch;
class Action;
class FiniteTimeAction;
class ActionInstant;
class ActionInterval;
class ActionEase;
class Speed;
class Sprite;
class Scale9Sprite;
class RenderTexture;
class DrawNode;
class ParticleSystemQuad;
class Texture2D;
class SpriteFrame;
class TextureCache;
class SpriteFrameCache;
class FileUtils;
class AudioEngine;
class GLProgram;
}  // namespace engine

CORVEL_SCRIPT_TYPE(engine::Node, "Node")
CORVEL_SCRIPT_TYPE(engine::Scene, "Scene")
CORVEL_SCRIPT_TYPE(engine::Layer, "Layer")
CORVEL_SCRIPT_TYPE(engine::LayerColor, "LayerColor")
CORVEL_SCRIPT_TYPE(engine::Director, "Director")
CORVEL_SCRIPT_TYPE(engine::Scheduler, "Scheduler")
CORVEL_SCRIPT_TYPE(engine::GLView, "GLView")
CORVEL_SCRIPT_TYPE(engine::Touch, "Touch")
CORVEL_SCRIPT_TYPE(engine::Action, "Action")
CORVEL_SCRIPT_TYPE(engine::FiniteTimeAction, "FiniteTimeAction")
CORVEL_SCRIPT_TYPE(engine::ActionInstant, "ActionInstant")
CORVEL_SCRIPT_TYPE(engine::ActionInterval, "ActionInterval")
CORVEL_SCRIPT_TYPE(engine::ActionEase, "ActionEase")
CORVEL_SCRIPT_TYPE(engine::Speed, "Speed")
CORVEL_SCRIPT_TYPE(engine::Sprite, "Sprite")
CORVEL_SCRIPT_TYPE(engine::Scale9Sprite, "Scale9Sprite")
CORVEL_SCRIPT_TYPE(engine::RenderTexture, "RenderTexture")
CORVEL_SCRIPT_TYPE(engine::DrawNode, "DrawNode")
CORVEL_SCRIPT_TYPE(engine::ParticleSystemQuad, "ParticleSystemQuad")
CORVEL_SCRIPT_TYPE(engine::Texture2D, "Texture2D")
CORVEL_SCRIPT_TYPE(engine::SpriteFrame, "SpriteFrame")
CORVEL_SCRIPT_TYPE(engine::TextureCache, "TextureCache")
CORVEL_SCRIPT_TYPE(engine::SpriteFrameCache, "SpriteFrameCache")
CORVEL_SCRIPT_TYPE(engine::FileUtils, "FileUtils")
CORVEL_SCRIPT_TYPE(engine::AudioEngine, "AudioEngine")
CORVEL_SCRIPT_TYPE(engine::GLProgram, "GLProgram")
