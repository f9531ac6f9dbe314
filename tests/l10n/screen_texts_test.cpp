// Checks the screen texts of the string table straight from their JSON sources: every key
// answers in every language, placeholders agree with the declared parameters, no key is
// defined twice across the texts folder, and the texts whose wording is fixed read exactly.
#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "korvi_shared/utils/json.h"

namespace {

using korvi::Json;
namespace fs = std::filesystem;

// The order matters: a MessageCase is compared with this list position by position, so a change
// here means reordering `expected` in each row of kMessages. The list also serves as the set of
// language members an entry may have.
const std::vector<std::string> kLanguages = {"ar", "en", "bn", "tr", "ur"};

// Rows are filled by position, with English before Arabic. MessageCase has the two the other way
// round, so a row cannot be moved between the tables without swapping its texts.
struct QuotedText {
    std::string key;
    std::string en;
    std::string ar;
};

// `args` follows the order in which the texts file declares the parameters, not the order in which
// a translation uses them. `expected` must hold one text for each entry of kLanguages, since it is
// indexed without a bounds check.
struct MessageCase {
    std::string key;
    std::vector<std::string> args;
    std::vector<std::string> expected;  // ar, en, bn, tr, ur
};

// The keys each screen-text file must define (space separated).
const std::vector<std::pair<std::string, std::string>> kKeysByFile = {
    {"catalog.json",
     "add addImage invalidNumber nameEn noData price saving taxPerc units addVariation cannotExceedSellPrice "
     "conversionFactor editItem expiryReminder generateNew invalid invalidThreshold itemCreated "
     "itemQtyMainOnlyHint itemUpdated lowStockThreshold minSellPrice multiEntry purchasePrice quantityReminder "
     "required serialNo stockQuantity taxPercentRequired unitVariations variationsCount addCategory categoryType "
     "purchaseOnly sellAndPurchase sellOnly type updateCategory addUnit inUse noUnitsAvailable unitsDesc "
     "updateUnit usage addService addToOrder configureServiceDetails customizable enterServiceName optionalService "
     "orderSummary serviceName servicePrice unitPrice updateService barcodeHeight barcodePrintedSuccessfully "
     "barcodeWidth errorPrintingBarcode expiryDate preview printBarcode printerAddress printSettings "
     "productionDate select selectSystemPrinter selectUnitToPreview serial showItemName showPrice colBarcode "
     "colItem colPluCode colScaleBarcode colScaleUnit colUnit exportFailed exportFormatMessage exportFormatTitle "
     "exportSuccess exportToUsb noScaleItemsFound noScaleUnitsConfigured noScaleUnitsToPrint pdfFailed pluSaved "
     "printPdf scaleData scaleUnitsCount searchItemOrUnit selectUsbDirectory createPreview deletePreview "
     "noPreviewsFound previewDeleted previewList previewNotes "},
    {"stocktake_production.json",
     "countedQty notCounted stocktakePosted systemQty inventoryAdjustment movedDuringCountWarning netVariance "
     "noVariances postAdjustments variance costAndMaterials manualModeUseProduceButton modeAuto "
     "modeAutoDescription modeManual modeManualDescription noProductionItemsSubtitleDesktop noProductionItemsYet "
     "noRecipeYetTapToConfigure producedFromItem productionModeLabel noMaterialsYetTapAdd producedUnitCost "
     "productionLineSaved productionLineSheetTitle qtyLabel rawMaterials saveProductionLine "
     "saveProductionLineFailed scrapPercent updateProductionLineFailed enterQtyGreaterThanZero produceBtn "
     "produceTitle qtyToProduce unitCost userNotFound productionAccountMissing124 productionAccountMissingFG "
     "productionCostLine productionCostZero productionInsufficientStock productionItemHasNoUnits "
     "productionItemNotFlagged productionMaterialNotFound productionNoActiveBom productionQtyInvalid "
     "productionUnitFactorCorrupted woStatusAll woStatusCancelled woStatusCompleted woStatusInProgress "
     "woStatusOpen "},
    {"import_export.json",
     "exportSuccessful authenticate authenticateToImport importFile onlyAdminsCanImport passwordRequired "
     "pleaseSelectUser exportedFrom exportedOn categoriesCount itemsCount itemUnitsCount unitsCount "
     "conflictResolution duplicatesSkipped errorsEncountered importFailed importInProgress importPreview "
     "importSuccessful keepBoth replaceDuplicates skipDuplicates startImport "},
    {"accounts.json",
     "amount errorSaving fieldRequired loadingData name noFound print update accountCaption accountName accountNo "
     "balance creditLimit phone taxNo finance accountsTree previousFinancialPeriods closeFinancialPeriod employees "
     "production productionLinesTitle accounts budget profitAndLosses trading addNewAccount basicInfo "
     "financialInformation additionalInformation enterAccountName mainAccountCategory primaryAccount "
     "accountNumberIsRequired accountNumberAlreadyExists openingBalance salary contactPhoneNumber idCardNo "
     "enterIdCardNo taxIdentificationNumber accountType parentAccount enterCompleteAddress nameIsRequired "
     "creditLimitIsRequired phoneMustBe10Digits taxNoMustBe15Digits taxNoMustStartAndEndWith3 "
     "customerAddressIncompleteForZatca addEmployee updateEmployee advance advanceBalance advanceLimit "
     "enterValidAmount salaryHToL salaryLToH bondTransfer bondReceiptVoucher bondPaymentVoucher bondExpense "
     "bondDeposit bondWithdrawal bondCompoundEntry quickEntry chooseAccountsAndEnterDetails fromAccount toAccount "
     "note amountExceedsBalanceWarning sameAccountNotAllowed compoundEntryLines compoundEntryHint addLine "
     "debitLabel creditLabel balancedShort differenceShort deleteLine minTwoLines entryPreview "
     "chooseAccountsAndEnterAmount noLinesEntered saveBond saveAndPrint savingDots bondSavedWithNo bondSaveFailed "
     "noLoggedInUser bond viewBond transferLabel jeSale saleCash jePurchase saleEpayment purchaseReturn "
     "saleDelayed jeCashIn saleDualCash jeCashOut saleDualEpayment jeCashTransfer jeCustomerPayment purchaseCash "
     "jeSupplierPayment purchaseEpayment jeExpense purchaseDelayed purchaseDualCash purchaseDualEpayment jeManual "
     "catchReceipt receipt debit credit balancedLabel unbalanced "},
    {"statements.json",
     "financeReports incomeStatement accountsGuide trialBalance statementOfFinancialPosition "
     "statementOfChangesInEquity statementOfRetainedEarnings costCenterBalances cashFlowStatement detailed "
     "analysis generalLedger trial noDataToDisplay allAccounts assets liabilities equity revenue expenses "
     "inventoryLineLabel noClosedPeriod openingCapital contributions netIncome drawings reservesMovement "
     "closingCapital openingRetained closingRetained taxReport salesNet salesGross purchasesNet purchasesGross "
     "vatOutput vatInput netVatPayable yearEnd selectPeriodToClose noOpenPeriodsFound refresh open "
     "calculatingAccountBalances financialSummary accountBalances accountLabel validationErrors "
     "periodReadyToBeClosed endingInventoryTitle endingInventoryHint endingInventoryValue endingInventoryNote "
     "closingOptions createNextFinancialPeriod createNextPeriodHint markAsYearEnd markAsYearEndHint "
     "closingNotesOptional closePeriod confirmPeriodClosing confirmClosePeriodMessage period "
     "nextPeriodWillBeCreated markedAsYearEndPeriod errorClosingPeriod loadingFinancialPeriods filterAll "
     "filterOpen filterClosed filterLocked periodsFound noFinancialPeriodsFound noFinancialPeriodsCreated "
     "noFilteredPeriodsFound yearEndPeriod statusOpen statusClosed statusLocked statusUnknown totalRevenue "
     "totalExpenses balanceSheet totalAssets totalLiabilities totalEquity closingInformation closedAt closedBy "
     "unknown "},
    {"fixed_assets.json",
     "fixedAssets addFixedAsset active disposed runDepreciation depreciationRunHistory fixedAssetsDefaults "
     "category acquisitionDate acquisitionCost accumDeprShort netBookValue editFixedAsset salvageValue "
     "usefulLifeMonths assetAccount accumulatedDepreciationAccount depreciationExpenseAccount notesLabel "
     "acquisitionNoJeNote disposeAsset usefulLife monthsAbbrev accumDepreciation depreciationSchedule "
     "depreciationPostings disposal date scheduleCharge scheduleAccumulated disposalDate proceeds "
     "disposalJournalEntry disposeBySale disposeByScrap gainOnDisposal lossOnDisposal fixedAssetsDefaultsNotSet "
     "yearLabel monthLabel alreadyPostedOn monthsDepreciated scheduledThisMonth nbvBefore yearMonth "
     "journalEntryShort previous next "},
    {"reports.json",
     "reports shifts inventory accountStatement totalSessions activeSessions completed currentPage reportPeriod "
     "reportDates startTime finishTime reportFilters generating selectDateRange generateReport errorLoading "
     "errorGenerating allCategories selectCategory allItemsInCategory selectItem optional reportFormat "
     "standardA4Format receiptFormat accountSelection selectAccountFirst completeConfiguration "},
    {"settings.json",
     "settings deviceInfo invoiceDetails invoiceSettings printerSettings quickActions screenLayout dataManagement "
     "globalCategoryDiscount posServer syncStatus feesAndSurcharges costAccounting advancedSettings "
     "adminAccessRequired companyName shopName shopNameEn syncingStatus online offline businessDetails regNo "
     "addressEn contacts systemConfiguration closeEvery months lastClosing logo fastSellMode "
     "fastSellModeDescription orderNumberSettings enableOrderNumber orderNumberCounter kitchenPrint "
     "kitchenPrintDescription enableKitchenPrint managePOSPrinters loadingPrinters noPrintersConfigured "
     "addFirstPrinter primary setPrimary testPrint deletePrinter confirmDelete setPrimarySuccess "
     "errorSettingPrimary printerDeletedSuccessfully errorDeletingPrinter printerTestSuccessful printerTestFailed "
     "errorTestingPrinter addPrinter editPrinter printerType receiptPrinter standardThermalPrinter a4Document "
     "fullPagePrinter primaryPrinter setAsDefaultPrinter noCategoriesSelected categoriesSelected "
     "errorLoadingCategories test selectPrinterAddressFirst selectCategories noCategoriesAvailable addQuickAmount "
     "noQuickAmountsConfigured chooseDisplayMode normalLayout simpleBarcodeBased categorizedLayout "
     "organizedByCategories globalDiscountPercentage selectDiscountCategories globalDiscountSaved feesSubtitle "
     "noFeesConfigured taxable editFee calcMode calcModeFixed calcModePercentOfNet calcModePercentOfGross "
     "amountLabel percent refundable actsAsDiscount autoApply gainOnDisposalAccount lossOnDisposalAccount "},
    {"server_sync.json",
     "posServerInfoCard posServerToggleTitle posServerToggleDesc posServerRunning posServerStopped "
     "posServerListeningOn posServerOfflineHint posServerRefreshIp waiterServer waiterServerSubtitle "
     "waiterServerStopped copyToClipboard lastSync neverSynced pendingSyncRows failedSyncRows syncNow printError "
     "exportData exportProductCatalog exportCatalogDescription importData importProductCatalog "
     "importCatalogDescription selectKposFile costAccountingSubtitle moduleEnabled moduleNotEnabled "
     "costAccountingEnabledHint costAccountingDisabledHint failedToSaveSetting failedToCreateReservedAccounts "
     "reservedAccountsAlreadyReady warningsDuringAccountCreation createdNAccounts archivedNOldAccounts "
     "rerunMigrations rerunMigrationsSubtitle healPrimaryUnitConversionTitle healPrimaryUnitConversionDesc "
     "healAccountSyncBackfillTitle healAccountSyncBackfillDesc healBalanceTitle healBalanceDesc metaLabelStatus "
     "metaLabelVersion metaLabelDate metaValueApplied metaValueNotApplied rerun rerunMigrationDialogTitle "
     "rerunMigrationDialogBody clearMarker markerClearedSnack "},
    {"users_roles.json",
     "addUser privileges updateUser deselectAll selectAll usernameMinLength passwordMinLength salesAndTransactions "
     "sellIntoMinus sellEdit purchasing financial management administration posManage usersManage inventoryManage "
     "settingsManage sessionControl "},
};

// Quoted texts with no parameters: key, English, Arabic.
const std::vector<QuotedText> kQuotedTexts = {
    {"invalidNumber", "Invalid number", "رقم غير صحيح"},
    {"cannotExceedSellPrice", "Cannot exceed sell price", "لا يمكن أن يتجاوز سعر البيع"},
    {"conversionFactor", "Conversion Factor *", "عامل التحويل *"},
    {"invalidThreshold", "Invalid threshold", "عتبة غير صالحة"},
    {"itemQtyMainOnlyHint", "Total quantity. Editing here records a stock movement.", "إجمالي الكمية. التعديل هنا يسجّل حركة مخزون."},
    {"taxPercentRequired", "Tax % is required", "نسبة الضريبة مطلوبة"},
    {"purchaseOnly", "Only purchase", "شراء فقط"},
    {"sellAndPurchase", "Sell & Purchase", "بيع وشراء"},
    {"sellOnly", "Only sell", "بيع فقط"},
    {"noUnitsAvailable", "No units available for this item", "لا توجد وحدات متاحة لهذا العنصر"},
    {"unitsDesc", "Units define how products are measured (e.g., pieces, kilograms, liters). These will be used as primary units for inventory items.", "الوحدات تحدد كيفية قياس المنتجات (مثل القطع، الكيلوغرامات، اللترات). سيتم استخدامها كوحدات أساسية لعناصر المخزون."},
    {"configureServiceDetails", "Configure service price and details", "تهيئة سعر الخدمة والتفاصيل"},
    {"barcodePrintedSuccessfully", "Barcode printed successfully!", "تم طباعة الباركود بنجاح!"},
    {"errorPrintingBarcode", "Error printing barcode", "خطأ في طباعة الباركود"},
    {"selectUnitToPreview", "Select a unit to preview barcode", "اختر وحدة لمعاينة الباركود"},
    {"exportFormatMessage", "Choose scale file format:", "اختر صيغة ملف الميزان:"},
    {"noScaleItemsFound", "No items found", "لا توجد أصناف"},
    {"noScaleUnitsConfigured", "No scale units with PLU code configured for export", "لا توجد وحدات ميزان مكونة بكود PLU للتصدير"},
    {"noScaleUnitsToPrint", "No scale units with PLU code configured to print", "لا توجد وحدات ميزان مكونة بكود PLU للطباعة"},
    {"pluSaved", "PLU code saved", "تم حفظ كود PLU"},
    {"selectUsbDirectory", "Select USB path to export scale data", "اختر مسار USB لتصدير بيانات الميزان"},
    {"noVariances", "No variances — stock matches the books", "لا توجد فروقات — المخزون مطابق"},
    {"manualModeUseProduceButton", "For manual mode: use the «Produce» button on the item card in the Production Lines screen to run a production order.", "للوضع اليدوي: استخدم زر «إنتاج» من بطاقة المنتج في شاشة خطوط الإنتاج لتشغيل أمر إنتاج."},
    {"modeAutoDescription", "Materials are auto-deducted on sale. The product needs no explicit production order.", "تُخصم المواد تلقائيًا عند البيع. لا يحتاج المنتج لأمر إنتاج صريح."},
    {"modeManualDescription", "Materials are NOT deducted on sale. The product needs an explicit production order.", "لا تتأثر المواد عند البيع. يحتاج المنتج أمر إنتاج صريح."},
    {"noProductionItemsSubtitleDesktop", "Edit an item from the Items screen and toggle «Production item».", "حرّر منتجًا من شاشة المنتجات وفعّل «منتج إنتاج»."},
    {"noRecipeYetTapToConfigure", "No materials yet — tap to configure", "لا توجد مواد بعد — اضغط للإعداد"},
    {"productionModeLabel", "Production mode:", "وضع الإنتاج:"},
    {"noMaterialsYetTapAdd", "No materials yet — tap «Add» to pick a raw material", "لا توجد مواد بعد — اضغط «إضافة» لاختيار مادة خام"},
    {"saveProductionLineFailed", "Failed to save production line", "فشل حفظ خط الإنتاج"},
    {"scrapPercent", "Scrap %", "الفاقد %"},
    {"updateProductionLineFailed", "Failed to update production line", "فشل تحديث خط الإنتاج"},
    {"enterQtyGreaterThanZero", "Enter a quantity greater than zero", "أدخل كمية أكبر من صفر"},
    {"userNotFound", "User not found", "لم يتم العثور على المستخدم"},
    {"productionAccountMissing124", "Account 124 (Inventory) is missing — cannot post the production journal entry. Inventory was NOT changed.", "الحساب 124 (المخزون) غير موجود — لا يمكن تسجيل قيد الإنتاج. لم يتم تعديل المخزون."},
    {"productionAccountMissingFG", "Account 1242 (Finished Goods) is missing — re-toggle Cost Accounting in Settings to re-seed the account. Inventory was NOT changed.", "الحساب 1242 (إنتاج تام) غير موجود — أعد تفعيل محاسبة التكاليف من الإعدادات لإعادة إنشاء الحساب. لم يتم تعديل المخزون."},
    {"productionItemHasNoUnits", "The produced item has no units defined — add at least one unit before producing.", "المنتج لا يحتوي على وحدات معرّفة — أضف وحدة واحدة على الأقل قبل الإنتاج."},
    {"productionItemNotFlagged", "This item is not flagged as a production item.", "هذا المنتج غير مفعّل كمنتج إنتاج."},
    {"productionNoActiveBom", "This item has no active production recipe. Add materials in Production Lines first.", "هذا المنتج لا يحتوي على وصفة إنتاج فعّالة. أضف المواد من شاشة «خطوط الإنتاج» أولًا."},
    {"productionQtyInvalid", "Production quantity must be greater than zero.", "كمية الإنتاج يجب أن تكون أكبر من الصفر."},
    {"authenticateToImport", "Authenticate to Import", "المصادقة للاستيراد"},
    {"onlyAdminsCanImport", "Only administrators can import data", "المسؤولون فقط يمكنهم استيراد البيانات"},
    {"passwordRequired", "Password is required", "كلمة المرور مطلوبة"},
    {"pleaseSelectUser", "Please select a user", "الرجاء اختيار مستخدم"},
    {"conflictResolution", "Conflict Resolution", "حل التعارضات"},
    {"duplicatesSkipped", "Duplicates Skipped", "المكررات المتخطاة"},
    {"importInProgress", "Importing...", "جاري الاستيراد..."},
    {"keepBoth", "Keep Both", "الاحتفاظ بالكل"},
    {"replaceDuplicates", "Replace Existing", "استبدال الموجود"},
    {"skipDuplicates", "Skip Duplicates", "تخطي المكررات"},
    {"fieldRequired", "Required field", "حقل مطلوب"},
    {"finance", "Finance management", "إدارة مالية"},
    {"mainAccountCategory", "Main account in category", "الحساب الرئيسي في الفئة"},
    {"accountNumberIsRequired", "Account number is required", "رقم الحساب مطلوب"},
    {"accountNumberAlreadyExists", "Account number already exists", "رقم الحساب موجود بالفعل"},
    {"nameIsRequired", "Name is required", "الاسم مطلوب"},
    {"creditLimitIsRequired", "Credit limit is required", "حد الائتمان مطلوب"},
    {"phoneMustBe10Digits", "Phone must be 10 digits", "رقم الهاتف يجب أن يكون 10 أرقام"},
    {"taxNoMustBe15Digits", "Tax number must be 15 digits", "الرقم الضريبي يجب أن يكون 15 رقماً"},
    {"taxNoMustStartAndEndWith3", "Tax number must start and end with 3", "الرقم الضريبي يجب أن يبدأ وينتهي بالرقم 3"},
    {"customerAddressIncompleteForZatca", "ZATCA requires a complete buyer address (building, street, district, city, postal code) for B2B invoices", "تشترط زاتكا عنواناً كاملاً للمشتري (المبنى، الشارع، الحي، المدينة، الرمز البريدي) لفواتير B2B"},
    {"salaryHToL", "Salary (High to Low)", "الراتب (من الأعلى إلى الأدنى)"},
    {"salaryLToH", "Salary (Low to High)", "الراتب (من الأدنى إلى الأعلى)"},
    {"amountExceedsBalanceWarning", "Warning: amount is greater than the source account's current balance", "تنبيه: المبلغ أكبر من الرصيد الحالي للحساب المصدر"},
    {"sameAccountNotAllowed", "Source account cannot be the same as the destination account", "لا يمكن أن يكون الحساب المصدر هو نفسه الحساب المستهدف"},
    {"compoundEntryHint", "Add lines and make sure debit = credit", "أضف بنوداً وتأكد أن المدين = الدائن"},
    {"minTwoLines", "Minimum two lines", "الحد الأدنى بندين"},
    {"chooseAccountsAndEnterAmount", "Choose accounts and enter the amount to preview the entry", "اختر الحسابات وأدخل المبلغ لمعاينة القيد"},
    {"noLinesEntered", "No lines entered yet", "لم يتم إدخال بنود بعد"},
    {"bondSaveFailed", "Failed to save entry — check the lines and balance", "فشل حفظ القيد — راجع البنود والرصيد"},
    {"noLoggedInUser", "No logged-in user", "لا يوجد مستخدم مسجل"},
    {"catchReceipt", "Receipt voucher", "قيد قبض"},
    {"receipt", "Bill of exchange", "قيد صرف"},
    {"inventoryLineLabel", "Inventory (period-entered)", "المخزون (مدخل بالفترة)"},
    {"noClosedPeriod", "No closed period yet. These values will populate once a period has been closed.", "لا توجد فترة مغلقة بعد. ستظهر هذه القيم بعد إغلاق فترة."},
    {"salesNet", "Sales (net)", "المبيعات (صافي)"},
    {"salesGross", "Sales (gross)", "المبيعات (شامل الضريبة)"},
    {"purchasesNet", "Purchases (net)", "المشتريات (صافي)"},
    {"purchasesGross", "Purchases (gross)", "المشتريات (شامل الضريبة)"},
    {"netVatPayable", "Net VAT Payable", "صافي الضريبة المستحقة"},
    {"noOpenPeriodsFound", "No Open Periods Found", "لم يتم العثور على فترات مفتوحة"},
    {"open", "OPEN", "مفتوح"},
    {"periodReadyToBeClosed", "Period is ready to be closed", "الفترة جاهزة للإغلاق"},
    {"endingInventoryHint", "Enter the value of inventory still on hand at the end of this period. Drives Cost of Goods Sold on the Income Statement.", "أدخل قيمة المخزون المتبقي في نهاية الفترة. تستخدم لحساب تكلفة البضاعة المباعة في قائمة الدخل."},
    {"endingInventoryNote", "Note (optional)", "ملاحظة (اختياري)"},
    {"createNextPeriodHint", "Automatically create the next period with current closing balances as opening balances", "إنشاء الفترة التالية تلقائياً برصيد الإغلاق الحالي كرصيد افتتاحي"},
    {"markAsYearEndHint", "Mark this period as a year-end closing period", "تحديد هذه الفترة كفترة إغلاق نهاية سنة"},
    {"closingNotesOptional", "Closing Notes (Optional)", "ملاحظات الإغلاق (اختياري)"},
    {"confirmClosePeriodMessage", "Are you sure you want to close this financial period? This action cannot be undone.", "هل أنت متأكد من إغلاق هذه الفترة المالية؟ لا يمكن التراجع عن هذا الإجراء."},
    {"nextPeriodWillBeCreated", "Next period will be created", "سيتم إنشاء الفترة التالية"},
    {"markedAsYearEndPeriod", "Marked as year-end period", "تم تحديدها كفترة نهاية سنة"},
    {"noFinancialPeriodsCreated", "No financial periods have been created yet", "لم يتم إنشاء أي فترات مالية بعد"},
    {"statusOpen", "OPEN", "مفتوحة"},
    {"statusClosed", "CLOSED", "مغلقة"},
    {"statusLocked", "LOCKED", "مقفلة"},
    {"statusUnknown", "UNKNOWN", "غير معروف"},
    {"accumDeprShort", "Accum. Depr.", "مج. الإهلاك"},
    {"usefulLifeMonths", "Useful Life (months)", "العمر الإنتاجي (أشهر)"},
    {"acquisitionNoJeNote", "The asset purchase should already be booked through your normal payment/purchase flow. This screen only registers the asset for depreciation.", "يجب أن تكون فاتورة شراء الأصل مرحَّلة بالفعل عبر تدفق الدفع/الشراء العادي. هذه الشاشة تسجِّل الأصل لأغراض الإهلاك فقط."},
    {"monthsAbbrev", "mo", "شهر"},
    {"fixedAssetsDefaultsNotSet", "Set Gain/Loss on Disposal accounts in Fixed Assets Defaults before disposing.", "حدد حسابات ربح/خسارة الاستبعاد في إعدادات الأصول الثابتة قبل الاستبعاد."},
    {"scheduledThisMonth", "Scheduled This Month", "المخصص هذا الشهر"},
    {"nbvBefore", "NBV Before", "القيمة الدفترية قبل"},
    {"yearMonth", "Year-Month", "السنة-الشهر"},
    {"journalEntryShort", "JE", "القيد"},
    {"shifts", "Shifts", "جلسة"},
    {"generating", "Generating ...", "جارٍ الإنشاء..."},
    {"selectDateRange", "Select Date Range First", "اختر نطاق التاريخ أولاً"},
    {"errorLoading", "Error loading data", "خطأ في تحميل البيانات"},
    {"errorGenerating", "Error generating", "خطأ في إنشاء البيانات"},
    {"allItemsInCategory", "All Items in Category", "كل الأصناف في الفئة"},
    {"standardA4Format", "Standard A4 Format", "صيغة A4 القياسية"},
    {"receiptFormat", "Receipt Format", "صيغة الإيصال"},
    {"selectAccountFirst", "Select Account First", "اختر الحساب أولاً"},
    {"completeConfiguration", "Complete Configuration", "إكمال الإعداد"},
    {"adminAccessRequired", "Admin access required", "صلاحية المسؤول مطلوبة"},
    {"companyName", "English Company Name", "إسم الشركة الإنجليزي"},
    {"regNo", "Commercial registration number", "رقم السجل التجاري"},
    {"closeEvery", "Close Every", "إغلاق الفترة المالية"},
    {"lastClosing", "Last Closing", "آخر فترة ماليه"},
    {"fastSellModeDescription", "Enable one-click checkout", "تفعيل الدفع بنقرة واحدة"},
    {"kitchenPrintDescription", "Send kitchen items to category-mapped printers on sale confirm.", "إرسال أصناف المطبخ إلى الطابعات المرتبطة بالفئات عند تأكيد البيع."},
    {"addFirstPrinter", "Add your first printer to get started", "أضف طابعتك الأولى للبدء"},
    {"primary", "PRIMARY", "رئيسي"},
    {"confirmDelete", "Are you sure you want to delete", "هل أنت متأكد من أنك تريد حذف"},
    {"setPrimarySuccess", "set as primary printer", "تم تعيين كطابعة رئيسية"},
    {"receiptPrinter", "80mm Receipt", "إيصال 80 مم"},
    {"standardThermalPrinter", "Standard thermal receipt printer", "طابعة إيصالات حرارية قياسية"},
    {"a4Document", "A4 Document", "مستند A4"},
    {"fullPagePrinter", "Full page document printer", "طابعة صفحة كاملة"},
    {"setAsDefaultPrinter", "Set as the default printer for this system", "تعيين كطابعة افتراضية لهذا النظام"},
    {"categoriesSelected", "categories selected", "فئات مختارة"},
    {"selectPrinterAddressFirst", "Please select printer address first", "يرجى اختيار عنوان الطابعة أولاً"},
    {"simpleBarcodeBased", "Simple barcode-based interface", "واجهة بسيطة تعتمد على الباركود"},
    {"organizedByCategories", "Items organized by categories", "عناصر منظمة حسب الفئات"},
    {"globalDiscountSaved", "Settings saved", "تم حفظ الإعدادات"},
    {"feesSubtitle", "Configurable per-invoice fees. Synced with every device.", "رسوم قابلة للتهيئة على مستوى الفاتورة. تتم مزامنتها مع كل الأجهزة."},
    {"noFeesConfigured", "No fees configured yet.", "لا توجد رسوم مهيأة بعد."},
    {"calcModeFixed", "Fixed amount", "مبلغ ثابت"},
    {"calcModePercentOfNet", "% of net subtotal", "% من المجموع قبل الضريبة"},
    {"calcModePercentOfGross", "% of gross subtotal", "% من المجموع شامل الضريبة"},
    {"percent", "Percent (%)", "النسبة (%)"},
    {"actsAsDiscount", "Acts as discount", "يعمل كخصم"},
    {"autoApply", "Apply to every invoice", "تطبيق على كل فاتورة"},
    {"posServerInfoCard", "Enable this only if you have more than one device in your shop — this one acting as Primary and others connecting to it as POS terminals.", "فعّل هذا الخيار فقط إذا كان لديك أكثر من جهاز في المتجر، حيث يكون هذا الجهاز هو الرئيسي وأجهزة أخرى ستعمل كنقاط بيع متصلة به."},
    {"posServerToggleTitle", "Allow POS terminals to connect", "السماح لأجهزة نقاط البيع بالاتصال"},
    {"posServerOfflineHint", "POS terminals can't reach this device.", "نقاط البيع لن تتمكن من العثور على هذا الجهاز."},
    {"waiterServerSubtitle", "Let waiter devices connect over Wi-Fi", "السماح لأجهزة النادل بالاتصال عبر الشبكة المحلية"},
    {"neverSynced", "Never", "لم تتم"},
    {"exportCatalogDescription", "Create a .kpos file containing your product catalog", "إنشاء ملف .kpos يحتوي على كتالوج المنتجات الخاص بك"},
    {"importCatalogDescription", "Import product catalog from a .kpos file (requires authentication)", "استيراد كتالوج المنتجات من ملف .kpos (يتطلب مصادقة)"},
    {"selectKposFile", "Select .kpos file to import", "اختر ملف .kpos للاستيراد"},
    {"costAccountingSubtitle", "Manufacturing module — cost centers, BOMs, and production orders.", "وحدة التصنيع — مراكز التكلفة، قوائم المواد، وأوامر الإنتاج."},
    {"costAccountingEnabledHint", "The «Production» tab appears in settings; WIP / Finished Goods journal entries post against the reserved accounts (1241 / 1242 / 547 / 548). Existing sales + purchases accounting is unchanged.", "يظهر تبويب «الإنتاج» في الإعدادات، وتُسجَّل قيود الإنتاج تحت التشغيل / الإنتاج التام على الحسابات المحجوزة (1241 / 1242 / 547 / 548). المحاسبة الحالية للمبيعات والمشتريات لا تتغيّر."},
    {"costAccountingDisabledHint", "When enabled, the «Production» tab appears and the reserved accounts are created automatically. Disabling preserves every posted balance and master data; you can re-enable later without data loss.", "عند التفعيل، يظهر تبويب «الإنتاج» وتُنشأ الحسابات المحجوزة تلقائيًا. الإيقاف يحافظ على كل الأرصدة المُسجَّلة والبيانات الرئيسية، ويمكن إعادة التفعيل لاحقًا دون فقد بيانات."},
    {"failedToSaveSetting", "Failed to save setting. Try again.", "فشل حفظ الإعداد. حاول مرة أخرى."},
    {"reservedAccountsAlreadyReady", "Reserved accounts already ready", "الحسابات المحجوزة جاهزة بالفعل"},
    {"warningsDuringAccountCreation", "Warnings during account creation:", "تنبيهات أثناء إنشاء الحسابات:"},
    {"rerunMigrationsSubtitle", "Diagnostic tools to re-run release migrations on this device. Used by support when balances or warehouses show drift.", "أدوات تشخيصية لإعادة تشغيل ترحيلات الإصدار على هذا الجهاز. يستخدم بواسطة الدعم عند وجود انحراف في الأرصدة أو المخازن."},
    {"healPrimaryUnitConversionTitle", "Reset primary conversion factors (2.1.4)", "إعادة ضبط عوامل التحويل الأساسية (2.1.4)"},
    {"healPrimaryUnitConversionDesc", "Resets any item whose primary-unit conversion factor drifted from 1.0 due to the pre-2.1.4 production/manufacturing bug. Non-primary units are not touched — correct those from the item form.", "يُعيد ضبط أي صنف انحرف عامل تحويل وحدته الأساسية عن 1.0 نتيجة الخلل السابق في مسارات الإنتاج والتصنيع. لا تُمَس الوحدات الثانوية — صحّحها من نموذج الصنف."},
    {"healAccountSyncBackfillTitle", "Re-sync auto-seeded accounts (2.1.5)", "إعادة مزامنة الحسابات المُنشأة تلقائياً (2.1.5)"},
    {"healAccountSyncBackfillDesc", "Detects local ledger accounts (COGS 545, Inventory Adjustment 546, VAT Input 129) that were never pushed to the server due to a pre-2.1.5 seed bug, and enqueues them for outbound sync. Fixes Sale journal entries that fail with 'unknown accountId'.", "يكتشف الحسابات المحاسبية المحلية (تكلفة البضاعة المباعة 545، تسوية المخزون 546، ضريبة المدخلات 129) التي لم تُرسل إلى الخادم بسبب خلل في الإصدارات السابقة لـ 2.1.5، ويضعها في طابور المزامنة. يُصلح فواتير المبيعات التي تفشل بخطأ 'حساب غير معروف'."},
    {"healBalanceTitle", "Rebuild account balances (1.5.3)", "إعادة احتساب أرصدة الحسابات (1.5.3)"},
    {"healBalanceDesc", "Replays journal entries onto account balances. Useful when drift is detected after device recovery.", "إعادة تشغيل حركات دفتر اليومية على أرصدة الحسابات. مفيد عند اكتشاف انحراف بعد استرداد الجهاز."},
    {"rerunMigrationDialogBody", "The migration marker will be cleared. The migration will run again on the next startup. Use this only after coordinating with support.", "سيتم مسح علامة الترحيل. سيُعاد تشغيل الترحيل عند التشغيل التالي. استخدم هذا الخيار فقط بعد التنسيق مع الدعم."},
    {"clearMarker", "Clear marker", "مسح العلامة"},
    {"usernameMinLength", "Username must be at least 3 characters", "اسم المستخدم يجب أن يكون 3 أحرف على الأقل"},
    {"passwordMinLength", "Password must be at least 4 characters", "كلمة المرور يجب أن تكون 4 أحرف على الأقل"},
    {"sellIntoMinus", "Sell Into Minus", "بيع بكمية ناقص"},
    {"sellEdit", "Edit Sell", "تعديل بيع"},
    {"management", "Management", "الإدارة"},
    {"administration", "Administration", "إدارة النظام"},
    {"posManage", "Points Of Sell Management", "إدارة نقاط البيع"},
    {"unitsCount", "Units", "الوحدات"},
    {"woStatusAll", "All", "الكل"},
};

// Parameterised messages: key, arguments in declared order, then ar, en, bn, tr, ur.
const std::vector<MessageCase> kMessages = {
    {"variationsCount", {"3"},
     {"3 تنوع",
      "3 variations",
      "3 বৈচিত্র্য",
      "3 varyasyon",
      "3 تغیرات"}},
    {"exportFailed", {"disk full"},
     {"فشل التصدير: disk full",
      "Export failed: disk full",
      "রপ্তানি ব্যর্থ: disk full",
      "Dışa aktarma başarısız: disk full",
      "ایکسپورٹ ناکام: disk full"}},
    {"exportSuccess", {"/media/usb/scale.tms"},
     {"تم التصدير: /media/usb/scale.tms",
      "Exported: /media/usb/scale.tms",
      "রপ্তানি: /media/usb/scale.tms",
      "Dışa aktarıldı: /media/usb/scale.tms",
      "ایکسپورٹ ہوا: /media/usb/scale.tms"}},
    {"pdfFailed", {"no printer"},
     {"فشل إنشاء PDF: no printer",
      "PDF generation failed: no printer",
      "PDF তৈরি ব্যর্থ: no printer",
      "PDF oluşturma başarısız: no printer",
      "PDF بنانے میں ناکامی: no printer"}},
    {"stocktakePosted", {"5"},
     {"تم ترحيل الجرد: 5 تعديل",
      "Stocktake posted: 5 adjustments",
      "গণনা পোস্ট হয়েছে: 5 টি সমন্বয়",
      "Sayım gönderildi: 5 düzeltme",
      "گنتی ترحیل ہو گئی: 5 تبدیلیاں"}},
    {"movedDuringCountWarning", {"2"},
     {"2 صنف تغيّرت كميته بعد جرده — يُنصح بإعادة جرده قبل الترحيل.",
      "2 items changed after they were counted — recount them before posting.",
      "2 টি পণ্য গণনার পরে পরিবর্তিত হয়েছে — পোস্ট করার আগে পুনরায় গণনা করুন।",
      "2 ürün sayıldıktan sonra değişti — göndermeden önce yeniden sayın.",
      "2 اشیاء گنتی کے بعد تبدیل ہوئیں — ترحیل سے پہلے دوبارہ گنیں۔"}},
    {"costAndMaterials", {"12.50", "3"},
     {"التكلفة: 12.50 · 3 مادة",
      "Cost: 12.50 · 3 material",
      "খরচ: 12.50 · 3 উপকরণ",
      "Maliyet: 12.50 · 3 malzeme",
      "لاگت: 12.50 · 3 مواد"}},
    {"producedFromItem", {"Bread"},
     {"تم إنتاج كمية من Bread",
      "Produced from Bread",
      "Bread থেকে উৎপাদিত",
      "Bread öğesinden üretildi",
      "Bread سے پیدا کیا گیا"}},
    {"productionLineSheetTitle", {"Bread"},
     {"خط إنتاج: Bread",
      "Production line: Bread",
      "উৎপাদন লাইন: Bread",
      "Üretim hattı: Bread",
      "پیداواری لائن: Bread"}},
    {"produceTitle", {"Bread"},
     {"إنتاج: Bread",
      "Produce: Bread",
      "উৎপাদন: Bread",
      "Üret: Bread",
      "پیدا کریں: Bread"}},
    {"productionCostLine", {"Flour", "2.00", "1.25", "2.50"},
     {"• Flour: كمية 2.00 × سعر 1.25 = 2.50",
      "• Flour: qty 2.00 × price 1.25 = 2.50",
      "• Flour: পরিমাণ 2.00 × মূল্য 1.25 = 2.50",
      "• Flour: miktar 2.00 × fiyat 1.25 = 2.50",
      "• Flour: مقدار 2.00 × قیمت 1.25 = 2.50"}},
    {"productionCostZero", {"• Flour: qty 2.00 × price 0.00 = 0.00\n• Sugar: qty 1.00 × price 0.00 = 0.00"},
     {"تكلفة الإنتاج صفر — راجع المواد التالية للتأكد من ضبط الكمية وسعر الشراء. لم يتم تعديل المخزون.\n• Flour: qty 2.00 × price 0.00 = 0.00\n• Sugar: qty 1.00 × price 0.00 = 0.00",
      "Production cost is zero — check the materials below for missing quantities or unit prices. Inventory was NOT changed.\n• Flour: qty 2.00 × price 0.00 = 0.00\n• Sugar: qty 1.00 × price 0.00 = 0.00",
      "উৎপাদন খরচ শূন্য — অনুপস্থিত পরিমাণ বা ইউনিট মূল্যের জন্য নিচের উপকরণ পরীক্ষা করুন। ইনভেন্টরি পরিবর্তন হয়নি।\n• Flour: qty 2.00 × price 0.00 = 0.00\n• Sugar: qty 1.00 × price 0.00 = 0.00",
      "Üretim maliyeti sıfır — eksik miktar veya birim fiyat için aşağıdaki malzemeleri kontrol edin. Envanter DEĞİŞTİRİLMEDİ.\n• Flour: qty 2.00 × price 0.00 = 0.00\n• Sugar: qty 1.00 × price 0.00 = 0.00",
      "پیداواری لاگت صفر ہے — نیچے دیے گئے مواد میں مقدار یا فی یونٹ قیمت چیک کریں۔ انوینٹری تبدیل نہیں ہوئی۔\n• Flour: qty 2.00 × price 0.00 = 0.00\n• Sugar: qty 1.00 × price 0.00 = 0.00"}},
    {"productionInsufficientStock", {"Flour", "2.50", "4.00"},
     {"كمية غير كافية من Flour (المتاح: 2.50، المطلوب: 4.00). لم يتم تعديل المخزون.",
      "Insufficient stock of Flour (available 2.50, required 4.00). Inventory was NOT changed.",
      "Flour এর অপর্যাপ্ত স্টক (2.50 উপলব্ধ, 4.00 প্রয়োজন)। ইনভেন্টরি পরিবর্তন হয়নি।",
      "Flour için yetersiz stok (2.50 mevcut, 4.00 gerekli). Envanter DEĞİŞTİRİLMEDİ.",
      "Flour کا اسٹاک ناکافی (2.50 دستیاب، 4.00 درکار)۔ انوینٹری تبدیل نہیں ہوئی۔"}},
    {"productionMaterialNotFound", {"m-17"},
     {"المادة m-17 غير موجودة — تأكد من أن المادة لا تزال موجودة.",
      "Material with id m-17 not found — check that the material still exists.",
      "m-17 আইডি সহ উপকরণ পাওয়া যায়নি — উপকরণটি এখনও আছে কিনা পরীক্ষা করুন।",
      "m-17 ID'li malzeme bulunamadı — malzemenin hala mevcut olduğunu kontrol edin.",
      "id m-17 والا مواد نہیں ملا — چیک کریں کہ مواد ابھی موجود ہے۔"}},
    {"productionUnitFactorCorrupted", {"Box", "0.5"},
     {"عامل تحويل الوحدة «Box» غير صالح (0.5). أعد تعيينه إلى 1 من شاشة المنتجات قبل الإنتاج. لم يتم تعديل المخزون.",
      "Unit «Box» has an invalid conversion factor (0.5). Reset it to 1 from the Items screen before producing. Inventory was NOT changed.",
      "একক «Box» এর অবৈধ রূপান্তর ফ্যাক্টর (0.5)। উৎপাদনের আগে আইটেম স্ক্রিন থেকে এটি 1 এ রিসেট করুন। ইনভেন্টরি পরিবর্তন হয়নি।",
      "Birim «Box» geçersiz dönüşüm faktörüne sahip (0.5). Üretmeden önce Ürünler ekranından 1'e sıfırlayın. Envanter DEĞİŞTİRİLMEDİ.",
      "یونٹ «Box» کا تبدیلی کا عنصر غلط ہے (0.5)۔ پیدا کرنے سے پہلے اشیاء اسکرین سے اسے 1 پر ری سیٹ کریں۔ انوینٹری تبدیل نہیں ہوئی۔"}},
    {"noFound", {"Accounts"},
     {"لم يتم العثور على Accounts",
      "No Accounts found",
      "কোন Accounts পাওয়া যায়নি",
      "Accounts bulunamadı",
      "کوئی Accounts نہیں ملا"}},
    {"differenceShort", {"-3.00"},
     {"فرق -3.00",
      "Diff -3.00",
      "পার্থক্য -3.00",
      "Fark -3.00",
      "فرق -3.00"}},
    {"bondSavedWithNo", {"000000042"},
     {"تم حفظ القيد #000000042",
      "Bond #000000042 saved",
      "বন্ড #000000042 সংরক্ষিত",
      "Tahvil #000000042 kaydedildi",
      "سند #000000042 محفوظ ہو گئی"}},
    {"periodsFound", {"0"},
     {"عدد الفترات: 0",
      "Periods found: 0",
      "0 সময়কাল পাওয়া গেছে",
      "0 dönem bulundu",
      "ادوار کی تعداد: 0"}},
    {"noFilteredPeriodsFound", {"Closed"},
     {"لا توجد فترات Closed",
      "No Closed periods found",
      "কোন Closed সময়কাল পাওয়া যায়নি",
      "Closed dönem bulunamadı",
      "کوئی Closed ادوار نہیں ملے"}},
    {"alreadyPostedOn", {"2024-03-31", "Sara"},
     {"تم الترحيل في 2024-03-31 بواسطة Sara",
      "Already posted on 2024-03-31 by Sara",
      "2024-03-31 এ Sara দ্বারা ইতিমধ্যে পোস্ট",
      "2024-03-31 tarihinde Sara tarafından zaten gönderildi",
      "Sara نے 2024-03-31 کو پہلے ہی پوسٹ کیا"}},
    {"generateReport", {"Sales"},
     {"إنشاء تقرير Sales",
      "Generate Sales Report",
      "Sales রিপোর্ট তৈরি",
      "Sales Raporu Oluştur",
      "Sales رپورٹ بنائیں"}},
    {"posServerToggleDesc", {"4242"},
     {"يبدأ تشغيل خادم محلي على المنفذ 4242. إذا كان هذا الحاسوب يشغّل جدارًا ناريًا، فاسمح بمنفذ TCP رقم 4242.",
      "Starts a local server on port 4242. If this computer runs a firewall, allow TCP port 4242.",
      "পোর্ট 4242 এ একটি স্থানীয় সার্ভার শুরু করে। এই কম্পিউটারে ফায়ারওয়াল চালু থাকলে TCP পোর্ট 4242 এর অনুমতি দিন।",
      "4242 numaralı port üzerinde yerel bir sunucu başlatır. Bu bilgisayarda bir güvenlik duvarı çalışıyorsa TCP 4242 portuna izin verin.",
      "پورٹ 4242 پر ایک مقامی سرور شروع کرتا ہے۔ اگر اس کمپیوٹر پر فائر وال چل رہا ہے تو TCP پورٹ 4242 کی اجازت دیں۔"}},
    {"posServerListeningOn", {"192.168.1.20:4242"},
     {"العنوان: 192.168.1.20:4242",
      "Listening on 192.168.1.20:4242",
      "192.168.1.20:4242 এ শুনছে",
      "192.168.1.20:4242 adresinde dinleniyor",
      "192.168.1.20:4242 پر سن رہا ہے"}},
    {"pendingSyncRows", {"0"},
     {"في الانتظار: 0 سجل",
      "Pending: 0 rows",
      "মুলতুবি: 0 সারি",
      "Bekleyen: 0 satır",
      "زیر التواء: 0 قطاریں"}},
    {"failedSyncRows", {"7"},
     {"محاولات فاشلة: 7 سجل",
      "Failed retries: 7 rows",
      "ব্যর্থ পুনরায় চেষ্টা: 7 সারি",
      "Başarısız denemeler: 7 satır",
      "ناکام دوبارہ کوششیں: 7 قطاریں"}},
    {"failedToCreateReservedAccounts", {"database is locked"},
     {"فشل إنشاء الحسابات المحجوزة: database is locked",
      "Failed to create reserved accounts: database is locked",
      "সংরক্ষিত অ্যাকাউন্ট তৈরি ব্যর্থ: database is locked",
      "Ayrılmış hesaplar oluşturulamadı: database is locked",
      "محفوظ اکاؤنٹس بنانے میں ناکامی: database is locked"}},
    {"createdNAccounts", {"2"},
     {"تم إنشاء 2 حساب",
      "Created 2 accounts",
      "2 অ্যাকাউন্ট তৈরি",
      "2 hesap oluşturuldu",
      "2 اکاؤنٹ بن گئے"}},
    {"archivedNOldAccounts", {"1"},
     {"وأُرشِفت 1 حسابات قديمة",
      "and archived 1 old accounts",
      "এবং 1 পুরানো অ্যাকাউন্ট আর্কাইভ",
      "ve 1 eski hesap arşivlendi",
      "اور 1 پرانے اکاؤنٹس آرکائیو ہوئے"}},
    {"rerunMigrationDialogTitle", {"Rebuild account balances (1.5.3)"},
     {"إعادة تشغيل: Rebuild account balances (1.5.3)",
      "Re-run: Rebuild account balances (1.5.3)",
      "আবার চালান: Rebuild account balances (1.5.3)",
      "Yeniden çalıştır: Rebuild account balances (1.5.3)",
      "دوبارہ چلائیں: Rebuild account balances (1.5.3)"}},
    {"markerClearedSnack", {"Rebuild account balances (1.5.3)"},
     {"تم مسح \"Rebuild account balances (1.5.3)\". أعد التشغيل لبدء الترحيل.",
      "Cleared \"Rebuild account balances (1.5.3)\". Restart to run the migration.",
      "\"Rebuild account balances (1.5.3)\" মুছে ফেলা হয়েছে। মাইগ্রেশন চালাতে আবার চালু করুন।",
      "\"Rebuild account balances (1.5.3)\" temizlendi. Geçişi çalıştırmak için yeniden başlatın.",
      "\"Rebuild account balances (1.5.3)\" صاف کر دیا گیا۔ مائیگریشن چلانے کے لیے دوبارہ شروع کریں۔"}},
};

// Keeps the file name beside the JSON value. The name decides whether a key belongs to the screen
// texts under test, and it lets a test notice a key that sits in another file than the one listed.
struct Definition {
    std::string file;
    Json value;
};

// The result of reading the whole texts folder once. Problems are recorded here instead of thrown,
// so that a single test can report them while the others still work with whatever was read.
struct TextsFolder {
    std::map<std::string, Definition> keys;
    std::vector<std::string> duplicates;  // "key: first.json, second.json"
    // Collects one remark for each file that could not be used. It stays empty when the folder
    // itself is missing; the file check in EachFileDefinesItsKeys is what fails then.
    std::string loadError;
};

// The source directory is a macro fixed at build time, so the tests read the texts in the source
// tree whatever directory they are started from.
fs::path textsDir() { return fs::path(KORVI_SOURCE_DIR) / "korvi_shared" / "l10n" / "texts"; }

// Derived from kKeysByFile, so adding a file to that table brings it under the per-key tests as
// well. Other files in the folder are still loaded, to find duplicates and to resolve aliases.
std::vector<std::string> screenFiles() {
    std::vector<std::string> files;
    for (const auto& [file, keys] : kKeysByFile) files.push_back(file);
    return files;
}

// Loads the folder on the first call and hands the same object to each later caller. Nothing
// changes it afterwards, so references and pointers into it, such as those from textsOf(), stay
// valid until the program ends.
const TextsFolder& folder() {
    static const TextsFolder loaded = [] {
        TextsFolder f;
        std::vector<fs::path> paths;
        // directory_iterator throws on a missing directory. With this test in front, a missing
        // folder simply gives an empty result.
        if (fs::is_directory(textsDir()))
            for (const auto& entry : fs::directory_iterator(textsDir()))
                if (entry.path().extension() == ".json") paths.push_back(entry.path());
        // The iterator gives files in no particular order. Sorting makes the outcome the same on
        // each machine: when accounts.json and catalog.json share a key, accounts.json counts as
        // its owner.
        std::sort(paths.begin(), paths.end());
        for (const fs::path& path : paths) {
            std::ifstream in(path);
            // The last argument turns exceptions off, so malformed text gives a discarded value
            // that the next check can recognise. The null is the unused parser callback.
            const Json doc = Json::parse(in, nullptr, false);
            const std::string name = path.filename().string();
            if (doc.is_discarded() || !doc.is_object()) {
                f.loadError += name + " is not a JSON object; ";
                // Goes on with the next file, so one broken file does not hide the keys of the
                // others or further broken files.
                continue;
            }
            for (auto it = doc.begin(); it != doc.end(); ++it) {
                // emplace() leaves an existing entry alone. For a repeated key `inserted` is false
                // and `pos` points at the first definition, which remains the one in force.
                auto [pos, inserted] = f.keys.emplace(it.key(), Definition{name, it.value()});
                // Each later file is paired with the first one. A key found in a.json, b.json and
                // c.json gives two entries: "key: a.json, b.json" and "key: a.json, c.json".
                if (!inserted) f.duplicates.push_back(it.key() + ": " + pos->second.file + ", " + name);
            }
        }
        return f;
    }();
    return loaded;
}

// Accepts names such as "nameEn" and refuses "Key", "2nd" and "order_no". The ranges are spelled
// out in ASCII, so the answer does not depend on the C locale, and the bytes of an accented or
// Arabic letter are refused.
bool isLowerCamel(const std::string& s) {
    if (s.empty() || s[0] < 'a' || s[0] > 'z') return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// The `{name}` placeholders of a template in order of appearance.
std::vector<std::string> placeholders(const std::string& text) {
    std::vector<std::string> names;
    // The search goes on from the character after the opening brace, not after the closing one. In
    // "{ {qty}" the first brace at 0 gives " {qty", which is no name; the next search starts at 1,
    // finds the brace at 2 and yields "qty".
    for (size_t i = text.find('{'); i != std::string::npos; i = text.find('{', i + 1)) {
        const size_t close = text.find('}', i + 1);
        // If no closing brace follows this opening one, none can follow a later one either, so the
        // search is over.
        if (close == std::string::npos) break;
        // For "{count} y" the braces are at 0 and 6, so the name starts at 1 and is 6 - 0 - 1 = 5
        // characters long.
        const std::string name = text.substr(i + 1, close - i - 1);
        // Braces around anything else are ordinary text and are not reported. A placeholder used
        // twice is listed twice, so callers should ask whether a name is present and not compare
        // lengths.
        if (isLowerCamel(name)) names.push_back(name);
    }
    return names;
}

// Gives the names in declared order. render() relies on that order to match each name with the
// argument at the same position.
std::vector<std::string> parameterNames(const Json& entry) {
    std::vector<std::string> names;
    // The check has to come before the lookup below: indexing a const JSON object with a key it
    // lacks is not allowed. An entry without parameters gives an empty list.
    if (!entry.contains("params")) return names;
    for (const Json& p : entry["params"]) {
        const std::string spec = p.get<std::string>();
        // Cuts off the type: "count:int" becomes "count". Without a colon find() returns npos, and
        // substr() then takes the whole string, so a plain "who" stays as it is.
        names.push_back(spec.substr(0, spec.find(':')));
    }
    return names;
}

// The entry that holds the texts of `key`, following an alias; null when the key is unknown.
const Json* textsOf(const std::string& key) {
    const auto it = folder().keys.find(key);
    // Null is the sign for an unknown key, including an alias whose target does not exist. Callers
    // have to test for it before they use the result.
    if (it == folder().keys.end()) return nullptr;
    const Json& value = it->second.value;
    if (!value.contains("sameAs")) return &value;
    // Calls itself with the name of the target, so the answer is the entry that holds texts, not
    // the alias. The recursion needs aliases that come to an end; EveryKeyAnswersInEveryLanguage
    // asks more of the screen files and allows a single step.
    return textsOf(value["sameAs"].get<std::string>());
}

// The text of `key` in `lang` with `args` put in place of the placeholders, in the declared
// order of the parameters (one pass, so an argument is never read as a placeholder).
std::string render(const std::string& key, const std::string& lang, const std::vector<std::string>& args = {}) {
    const Json* entry = textsOf(key);
    // Answers with a readable note instead of throwing, so the failed comparison says what is
    // absent. The note contains the key, so two different absent keys do not compare as equal.
    if (!entry || !entry->contains(lang)) return "<no text for " + key + " in " + lang + ">";
    const std::string text = (*entry)[lang].get<std::string>();
    // Taken from the entry that textsOf() reached, so an alias is filled in by the parameters of
    // its target.
    const std::vector<std::string> names = parameterNames(*entry);
    std::string out;
    // Position of the first character of the template not yet copied to `out`.
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find('{', at);
        // When there is no opening brace, npos is passed on as it is. Adding 1 to it would wrap
        // round to 0 and start the search again at the beginning of the text.
        const size_t close = open == std::string::npos ? open : text.find('}', open + 1);
        // No complete placeholder is left; the return statement copies the rest.
        if (close == std::string::npos) break;
        const std::string name = text.substr(open + 1, close - open - 1);
        const auto pos = std::find(names.begin(), names.end(), name);
        // Copies the text in front of the placeholder. With "No {x} found" and the argument
        // "Accounts", the braces are at 3 and 5: "No " is copied here, "Accounts" is added next,
        // and `at` moves to 6 so that " found" is left for the end.
        out += text.substr(at, open - at);
        // The second condition keeps a call with too few arguments from reading past the end of
        // the list. An undeclared name or one without an argument is copied with its braces, so it
        // shows up in the failed comparison.
        if (pos != names.end() && size_t(pos - names.begin()) < args.size())
            out += args[size_t(pos - names.begin())];
        else
            out += text.substr(open, close - open + 1);
        // Continues behind the closing brace in the template. The scan never looks at `out`, which
        // is why braces inside an argument are left as they are.
        at = close + 1;
    }
    // When the text ends with a placeholder, `at` equals its length and substr() returns an empty
    // tail; it would throw for anything larger, which min() rules out.
    return out + text.substr(std::min(at, text.size()));
}

// The one place where the problems recorded by folder() turn into failures, covering all JSON
// files in the folder and not just those listed for the screens.
TEST(L10nScreensFiles, FolderReadsAndNoKeyIsDefinedTwice) {
    // Comparing with an empty string, rather than asking empty(), prints the names of the broken
    // files when it fails.
    EXPECT_EQ(folder().loadError, "");
    for (const std::string& duplicate : folder().duplicates) ADD_FAILURE() << "defined twice: " << duplicate;
}

// Works in one direction: each listed key must exist in its file, while a file may hold further
// keys that are not listed here.
TEST(L10nScreensFiles, EachFileDefinesItsKeys) {
    for (const auto& [file, list] : kKeysByFile) {
        // A missing file ends the whole test, since each of its keys would otherwise be reported
        // as missing too.
        ASSERT_TRUE(fs::exists(textsDir() / file)) << file;
        std::string key;
        // The added space closes the last key. Without it, a list that does not end in a space
        // would leave its last key collected but not checked.
        for (char c : list + " ") {
            // Letters are gathered until a space arrives; the code below then runs once for the
            // finished key.
            if (c != ' ') { key += c; continue; }
            // Two spaces in a row, as at the end of a list that already has its own, give an empty
            // key, which is passed over.
            if (key.empty()) continue;
            const auto it = folder().keys.find(key);
            // Records the failure and carries on, so one run names each missing key. A key that
            // exists but belongs to another file is reported by the comparison in the other
            // branch.
            if (it == folder().keys.end()) ADD_FAILURE() << key << " is missing";
            else EXPECT_EQ(it->second.file, file) << key;
            // Needed before the next key, whose letters would otherwise be added to this one.
            key.clear();
        }
    }
}

// Checks the shape of each entry in the screen files. An entry is either an alias with a target
// and nothing more, or a full set of texts in the five languages with an optional parameter list.
TEST(L10nScreensFiles, EveryKeyAnswersInEveryLanguage) {
    const std::vector<std::string> files = screenFiles();
    for (const auto& [key, def] : folder().keys) {
        // Entries from other files are passed over here. They still count as possible targets when
        // a screen key is an alias.
        if (std::find(files.begin(), files.end(), def.file) == files.end()) continue;
        const Json& v = def.value;
        // The member checks below make sense for an object only, so a key with a bare string or
        // list as its value stops the test with its name.
        ASSERT_TRUE(v.is_object()) << key;
        if (v.contains("sameAs")) {
            // Texts beside "sameAs" would never be shown, because textsOf() goes straight to the
            // target.
            EXPECT_EQ(v.size(), 1u) << key << ": an alias holds nothing else";
            // Looks through the whole folder, so a screen key may borrow its words from a file
            // that is not on the screen list.
            const auto target = folder().keys.find(v["sameAs"].get<std::string>());
            // Has to stop the test, because `target` is dereferenced in the next check and must
            // not be the end iterator.
            ASSERT_NE(target, folder().keys.end()) << key << " aliases an unknown key";
            // One step is the limit. This also rules out two aliases that point at each other, on
            // which textsOf() would not come to an end.
            EXPECT_FALSE(target->second.value.contains("sameAs")) << key << " aliases an alias";
            // An alias has no language members of its own, so the checks below would fail for it.
            continue;
        }
        // Catches misspelt members: "parms" or a sixth language code is reported here, though
        // nothing else in this test would look at it.
        for (auto it = v.begin(); it != v.end(); ++it)
            EXPECT_TRUE(it.key() == "params" ||
                        std::find(kLanguages.begin(), kLanguages.end(), it.key()) != kLanguages.end())
                << key << ": unexpected member " << it.key();
        for (const std::string& lang : kLanguages) {
            // contains() is asked first and && stops there when it fails, so the const object is
            // not indexed with a missing key. The assertion also guarantees a string for the check
            // after it.
            ASSERT_TRUE(v.contains(lang) && v[lang].is_string()) << key << " has no " << lang << " text";
            EXPECT_FALSE(v[lang].get<std::string>().empty()) << key << " (" << lang << ") is empty";
        }
    }
}

// Compares placeholders and parameters in both directions for each language: a text may not use a
// name that is undeclared, nor leave out one that is declared. Order and number of uses are free,
// since languages arrange their sentences differently.
TEST(L10nScreensFiles, PlaceholdersAgreeWithTheDeclaredParameters) {
    const std::vector<std::string> files = screenFiles();
    for (const auto& [key, def] : folder().keys) {
        // An alias has no texts to compare; its target is checked under its own key if it is in a
        // screen file.
        if (std::find(files.begin(), files.end(), def.file) == files.end() || def.value.contains("sameAs")) continue;
        const Json& v = def.value;
        std::set<std::string> declared;
        if (v.contains("params")) {
            // An entry without parameters has to leave "params" out; an empty list is refused.
            ASSERT_TRUE(v["params"].is_array() && !v["params"].empty()) << key;
            for (const Json& p : v["params"]) {
                const std::string spec = p.get<std::string>();
                const std::string name = spec.substr(0, spec.find(':'));
                // The type keeps its colon, which tells two cases apart: "who" has no type and
                // gives an empty string, which is accepted, while "who:" gives ":" and is refused.
                const std::string type = spec.find(':') == std::string::npos ? "" : spec.substr(spec.find(':'));
                // placeholders() reports names of this form only. A parameter named in any other
                // way could not be found in a text and would be reported as left out in each
                // language.
                EXPECT_TRUE(isLowerCamel(name)) << key << ": " << spec;
                // A parameter without a type is accepted beside the two number types.
                EXPECT_TRUE(type.empty() || type == ":int" || type == ":double") << key << ": " << spec;
                // insert() reports false in `second` when the name was already in the set, so the
                // set doubles as the check for repeats.
                EXPECT_TRUE(declared.insert(name).second) << key << ": " << name << " declared twice";
            }
        }
        for (const std::string& lang : kLanguages) {
            // A language that is missing gives an empty text here and not an exception. Its
            // declared names are then reported as left out, while the missing text itself is the
            // concern of EveryKeyAnswersInEveryLanguage.
            const std::vector<std::string> used = placeholders(v.value(lang, std::string()));
            // A misspelt placeholder is caught from both sides. With `qty` and `price` declared
            // and the text "{qty} × {prise}", this loop reports the stray {prise} and the next one
            // the absent {price}.
            for (const std::string& name : used)
                EXPECT_TRUE(declared.count(name)) << key << " (" << lang << "): stray {" << name << "}";
            for (const std::string& name : declared)
                EXPECT_NE(std::find(used.begin(), used.end(), name), used.end())
                    << key << " (" << lang << ") leaves out {" << name << "}";
        }
    }
}

// Fixes the wording in English and Arabic only; the other three languages may be reworded without
// touching the table. To change one of these two texts, change the JSON file and the row together.
TEST(L10nScreensTexts, QuotedTextsReadExactly) {
    for (const QuotedText& q : kQuotedTexts) {
        // No arguments are passed. If a text in the table gained a placeholder, it would come back
        // with its braces and fail the comparison.
        EXPECT_EQ(render(q.key, "en"), q.en) << q.key;
        EXPECT_EQ(render(q.key, "ar"), q.ar) << q.key;
    }
}

// Renders each message with sample arguments and compares whole sentences, so wording, position of
// the arguments and punctuation are all fixed in the five languages.
TEST(L10nScreensTexts, MessagesPlaceTheirArgumentsInEveryLanguage) {
    for (const MessageCase& m : kMessages) {
        const Json* entry = textsOf(m.key);
        // The pointer is dereferenced next, so an unknown key has to end the test here.
        ASSERT_NE(entry, nullptr) << m.key;
        // render() ignores surplus arguments without a word, so a row that lists more than the
        // entry declares would otherwise go unnoticed.
        EXPECT_EQ(parameterNames(*entry).size(), m.args.size()) << m.key;
        // One index runs through both lists: position 0 is Arabic in kLanguages and in `expected`,
        // position 1 English, and so on.
        for (size_t i = 0; i < kLanguages.size(); ++i)
            EXPECT_EQ(render(m.key, kLanguages[i], m.args), m.expected[i]) << m.key << " (" << kLanguages[i] << ")";
    }
}

// Pairs of keys that have to read alike, so that rewording one without the other is noticed.
// Further down come pairs that must differ, and badges that must be in capitals.
TEST(L10nScreensTexts, KeysThatShowTheWordsOfOtherKeys) {
    // `languages` names those in which the two texts must match. Nothing is checked for a language
    // left out of it, where the wording may differ.
    struct Same {
        std::string key, other;
        std::vector<std::string> languages;
    };
    const std::vector<std::string> all = kLanguages;
    // A key can follow different partners in different languages: statusOpen reads like filterOpen
    // in Arabic and Bengali, but like `open` in English.
    const std::vector<Same> cases = {
        {"creditLabel", "credit", all},         {"debitLabel", "debit", all},
        {"bondExpense", "jeExpense", all},      {"transferLabel", "bondTransfer", all},
        {"balancedLabel", "balancedShort", all}, {"accountCaption", "accountLabel", all},
        {"notesLabel", "previewNotes", all},
        {"statusOpen", "filterOpen", {"ar", "bn"}},
        {"statusOpen", "open", {"en"}},
        {"statusClosed", "filterClosed", {"ar", "bn", "ur"}},
        {"statusLocked", "filterLocked", {"ar", "bn", "ur"}},
        {"statusUnknown", "unknown", {"ar", "bn", "ur"}},
        {"completed", "woStatusCompleted", {"en", "bn", "tr", "ur"}},
        {"date", "metaLabelDate", {"en", "ar", "tr", "ur"}},
        {"amountLabel", "amount", {"ar", "en", "tr", "ur"}},
    };
    // Both sides are rendered without arguments, so the pairs are compared as plain templates.
    for (const Same& s : cases)
        for (const std::string& lang : s.languages)
            EXPECT_EQ(render(s.key, lang), render(s.other, lang)) << s.key << " / " << s.other << " (" << lang << ")";
    // Two groups of rights side by side on the user form: never under one heading.
    for (const std::string& lang : all) EXPECT_NE(render("management", lang), render("administration", lang)) << lang;

    // The repair screen's texts have their own Bengali too.
    for (const char* key : {"advancedSettings", "rerunMigrations", "rerun", "clearMarker", "healBalanceTitle",
                            "metaLabelStatus", "metaLabelVersion", "metaLabelDate", "metaValueApplied",
                            "metaValueNotApplied", "rerunMigrationDialogTitle", "markerClearedSnack",
                            "healPrimaryUnitConversionTitle", "healAccountSyncBackfillTitle"})
        EXPECT_NE(render(key, "bn"), render(key, "en")) << key;

    // The period state badges are capitals in English and Turkish.
    for (const char* key : {"open", "statusOpen", "statusClosed", "statusLocked", "statusUnknown"})
        for (const char* lang : {"en", "tr"}) {
            // The JSON texts are UTF-8, where a letter such as "Ş" takes two bytes. As a QString
            // it is one character, and isLower() can judge it.
            const QString text = QString::fromStdString(render(key, lang));
            // Looks for a lower-case letter instead of comparing with an upper-cased copy. Spaces
            // and signs pass, and the question of how a Turkish "i" is capitalised does not arise.
            // A missing key fails as well, because the note from render() is in small letters.
            EXPECT_FALSE(std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLower(); }))
                << key << " (" << lang << "): " << text.toStdString();
        }
}

// Puts texts together as sentences are built from several keys. Such joins depend on details that
// a single text does not show, like a missing full stop or a space at the end.
TEST(L10nScreensTexts, TextsAsTheScreensCombineThem) {
    // The account numbers in brackets are added by the caller and are not part of the text, so the
    // text has to end without a space.
    EXPECT_EQ(render("createdNAccounts", "en", {"2"}) + " (1241 / 1242 / 547 / 548)",
              "Created 2 accounts (1241 / 1242 / 547 / 548)");
    EXPECT_EQ(render("trial", "en") + " - " + render("generalLedger", "en"), "Trial - General Ledger");
    // This text has no placeholder. The quoted name and the question mark are appended, so it must
    // not end in punctuation of its own.
    EXPECT_EQ(render("confirmDelete", "en") + " \"Kitchen\"?", "Are you sure you want to delete \"Kitchen\"?");
    // The argument is itself a rendered text. Turkish places it at the start of the sentence,
    // whereas the English sentences below have it in the middle.
    EXPECT_EQ(render("noFound", "tr", {render("accounts", "tr")}), render("accounts", "tr") + " bulunamadı");
    EXPECT_EQ(render("noFilteredPeriodsFound", "en", {render("filterClosed", "en")}),
              "No " + render("filterClosed", "en") + " periods found");
    EXPECT_EQ(render("generateReport", "en", {render("accountStatement", "en")}),
              "Generate " + render("accountStatement", "en") + " Report");
    // The abbreviation is stored without a space; the number and the space come from the caller.
    EXPECT_EQ("60 " + render("monthsAbbrev", "en"), "60 mo");
    // A zero-cost production: the explanation, then each material on its own line.
    const std::string lines = render("productionCostLine", "en", {"Flour", "2.00", "0.00", "0.00"}) + "\n" +
                              render("productionCostLine", "en", {"Sugar", "1.00", "0.00", "0.00"});
    // The two finished lines go in as one argument. Their line break is kept, and since they are
    // not scanned again, a material name with braces in it would be printed as it is.
    const std::string zero = render("productionCostZero", "en", {lines});
    // Two breaks make three lines: one break stands in the template after the explanation, the
    // other joins the two materials above.
    EXPECT_EQ(std::count(zero.begin(), zero.end(), '\n'), 2);
    // Everything after the first break must be the materials unchanged. The total of 0.00 in each
    // line is the argument passed in; render() places figures and calculates nothing.
    EXPECT_EQ(zero.substr(zero.find('\n') + 1), "• Flour: qty 2.00 × price 0.00 = 0.00\n• Sugar: qty 1.00 × price 0.00 = 0.00");
}

}  // namespace
