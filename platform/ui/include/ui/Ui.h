#pragma once
// The whole toolkit. Content builds panels as objects with rectangles and widgets
// (see Build.h), binds controls with Bind (Listener.h); tests and a renderer's input
// operate them through Click, DragTo, SetTextFromInput and EndEdit.
#include "ui/Build.h"
#include "ui/Button.h"
#include "ui/CanvasGroup.h"
#include "ui/Graphic.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/Listener.h"
#include "ui/RectTransform.h"
#include "ui/RichText.h"
#include "ui/ScreenCapture.h"
#include "ui/Selectable.h"
#include "ui/Slider.h"
#include "ui/SoftwareRenderer.h"
#include "ui/Sprite.h"
#include "ui/Text.h"
#include "ui/Toggle.h"
