/*
 * Makes the catalog screens' state objects and the barcode view known to QML under one module,
 * version 1.0. The C++ classes are bound to their QML names here, so a QML file that imports the
 * module can create them itself. This has to run before such a file is loaded, or its import
 * fails.
 */
#include "korvi_pos/screens/catalog/catalog_registration.h"

#include "korvi_pos/screens/catalog/barcode_label_state.h"
#include "korvi_pos/screens/catalog/barcode_view.h"
#include "korvi_pos/screens/catalog/categories_list_state.h"
#include "korvi_pos/screens/catalog/category_form_state.h"
#include "korvi_pos/screens/catalog/category_item_forms.h"
#include "korvi_pos/screens/catalog/category_items_list_state.h"
#include "korvi_pos/screens/catalog/image_cropper_state.h"
#include "korvi_pos/screens/catalog/item_form_state.h"
#include "korvi_pos/screens/catalog/products_list_state.h"
#include "korvi_pos/screens/catalog/scale_products_state.h"
#include "korvi_pos/screens/catalog/unit_form_state.h"
#include "korvi_pos/screens/catalog/units_list_state.h"

#include <QQmlEngine>

namespace korvi {

void registerCatalogTypes() {
    // Later calls return at once, so more than one caller may ask for the types without
    // registering them twice.
    static bool registered = false;
    if (registered) return;
    registered = true;
    const char* uri = "Korvi.Catalog";
    qmlRegisterType<BarcodeView>(uri, 1, 0, "BarcodeView");
    qmlRegisterType<BarcodeLabelState>(uri, 1, 0, "BarcodeLabelState");
    qmlRegisterType<ProductsListState>(uri, 1, 0, "ProductsListState");
    qmlRegisterType<ItemFormState>(uri, 1, 0, "ItemFormState");
    // QML may name this type and read its properties but not create one; trying to gives the text
    // here as the error.
    qmlRegisterUncreatableType<UnitVariationData>(uri, 1, 0, "UnitVariationData", QStringLiteral("made by the item form"));
    qmlRegisterType<UnitsListState>(uri, 1, 0, "UnitsListState");
    qmlRegisterType<ScaleProductsState>(uri, 1, 0, "ScaleProductsState");
    qmlRegisterType<UnitFormState>(uri, 1, 0, "UnitFormState");
    qmlRegisterType<CategoryFormState>(uri, 1, 0, "CategoryFormState");
    qmlRegisterType<ImageCropperState>(uri, 1, 0, "ImageCropperState");
    qmlRegisterType<CategoriesListState>(uri, 1, 0, "CategoriesListState");
    qmlRegisterType<CategoryItemsListState>(uri, 1, 0, "CategoryItemsListState");
    qmlRegisterType<AddOnFormState>(uri, 1, 0, "AddOnFormState");
    qmlRegisterType<ServiceFormState>(uri, 1, 0, "ServiceFormState");
}

}  // namespace korvi
